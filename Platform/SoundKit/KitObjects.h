#pragma once

// The kit's objects behind the public classes. Every field is guarded by the system's lock
// unless its comment says otherwise; the mixer thread holds the lock while it mixes a block.
#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/Decoder.h"
#include "Platform/SoundKit/Effects.h"
#include "Platform/SoundKit/KitFile.h"
#include "Platform/SoundKit/Reverb3D.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velta::SoundKit
{
class SystemImpl;
class GroupImpl;
class DSPImpl;
class SoundImpl;
class ChannelImpl;
class OutputSink;

constexpr int kMaxOutputChannels = 8;

class ConnectionImpl final : public DSPConnection, public KitObject
{
public:
    DSPImpl* input = nullptr;  // the unit whose output flows through the connection
    DSPImpl* output = nullptr; // the unit that sums it
    float mix = 1.0f;
};

class DSPImpl final : public DSP, public KitObject
{
public:
    SystemImpl* system = nullptr;
    DSPType type = kDSPTypeUnknown;
    char name[32] = {};
    std::unique_ptr<Effect> effect;     // built-in types
    DSPDescription description{};       // description-made units
    bool custom = false;
    DSPState state{};
    std::vector<ConnectionImpl*> inputs;  // owned here
    std::vector<ConnectionImpl*> outputs; // owned by the output unit
    bool active = true;
    bool bypass = false;
    void* userdata = nullptr;
    GroupImpl* unitOf = nullptr; // the group whose own mixer unit this is
    GroupImpl* headOf = nullptr; // the group whose chain head this is
    ChannelImpl* playedBy = nullptr; // the channel playing this unit as a generator
    bool fixed = false;          // the output unit and the kit's reverb unit cannot be released
    uint64_t stamp = ~uint64_t(0); // the block whose output the buffer holds
    DSPVector<float> buffer;
    DSPVector<float> scratch;
};

class GroupImpl final : public ChannelGroup, public KitObject
{
public:
    SystemImpl* system = nullptr;
    std::string name;
    GroupImpl* parent = nullptr;
    std::vector<GroupImpl*> children;
    std::vector<ChannelImpl*> channels;
    float volume = 1.0f;
    float appliedVolume = 1.0f; // the mixer's ramp state
    float pitch = 1.0f;
    float audibilityFactor = 1.0f;
    bool mute = false;
    bool paused = false;
    void* userdata = nullptr;
    DSPImpl* unit = nullptr; // the group's own mixer unit: channels and child groups sum here
    DSPImpl* head = nullptr; // the top of the group's chain, feeding the parent's unit
    DSPVector<float> accumulator; // this block's channel mix
    bool accumulated = false;

    float EffectivePitch() const;
    float EffectiveVolume() const; // volume and mute up to the master group
    float EffectiveAudibility() const;
    bool EffectivePaused() const;
};

// The decoded frames between a stream's decoder (the stream thread) and its channel (the mixer).
struct StreamRing
{
    StreamVector<float> frames;
    uint32_t capacity = 0; // frames
    int channels = 0;
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> read{0};
    std::atomic<bool> ended{false}; // the decoder has delivered its last frame
    std::atomic<bool> failed{false};

    uint32_t Available() const { return uint32_t(written.load() - read.load()); }
    uint32_t Free() const { return capacity - Available(); }
};

class SoundImpl final : public Sound, public KitObject
{
public:
    SystemImpl* system = nullptr;
    std::string name;
    Mode mode = 0;
    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kFormatNone;
    int bits = 0;
    int channels = 0;
    float defaultFrequency = 48000.0f;
    float defaultVolume = 1.0f;
    float defaultPan = 0.0f;
    int defaultPriority = 128;
    uint64_t lengthFrames = 0;
    uint64_t loopStart = 0;
    uint64_t loopEnd = 0; // inclusive
    int loopCount = -1;
    void* userdata = nullptr;
    std::atomic<int> openState{kOpenStateReady};
    Result openResult = kOk;

    SoundImpl* parent = nullptr;
    std::vector<SoundImpl*> subsounds;
    SampleVector<uint8_t> bankBytes; // a sample container's encoded sub-sounds

    // What opening needs (kept for non-blocking opens and for the sub-sounds of a stream bank).
    CreateSoundInfo info{};
    bool hasInfo = false;
    SampleVector<uint8_t> memoryCopy; // kModeOpenMemory data of a non-blocking open
    uint64_t windowOffset = 0;
    uint64_t windowLength = 0;

    // Samples: the whole sound, interleaved floats.
    SampleVector<float> samples;
    // Streams and open-only sounds.
    std::unique_ptr<Decoder> decoder;
    bool stream = false;
    StreamRing ring;
    std::mutex fillLock;            // one filler at a time (stream thread or non-realtime mixer)
    std::atomic<bool> loopStream{false};
    std::atomic<int> streamLoopsLeft{-1};
    std::atomic<int> streamLoopCount{-1}; // the playing channel's loop count, restored by a seek
    std::atomic<bool> seekPending{false};
    std::atomic<uint64_t> seekTarget{0};
    uint64_t decodePosition = 0; // frames decoded since the last seek (stream thread)
    ChannelImpl* streamChannel = nullptr; // a stream plays on one channel at a time
    std::atomic<bool> streamPlaying{false}; // the stream thread fills only streams that play
};

class ChannelImpl final : public Channel, public KitObject
{
public:
    enum class State
    {
        Playing,
        Ending, // ended by the mixer; the end callback has not been delivered yet
        Dead,   // delivered: every call answers kErrInvalidHandle
    };

    SystemImpl* system = nullptr;
    State state = State::Dead;
    SoundImpl* sound = nullptr;
    DSPImpl* dsp = nullptr;
    GroupImpl* group = nullptr;
    ChannelCallback callback = nullptr;
    void* userdata = nullptr;

    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 48000.0f;
    float pan = 0.0f;
    int priority = 128;
    Mode mode = 0;
    int loopCount = -1;
    uint64_t position = 0; // 32.32 fixed-point frames
    uint64_t streamPlayed = 0; // frames of a stream consumed since its last seek
    uint32_t delayHi[4] = {};
    uint32_t delayLo[4] = {};
    uint64_t startClock = 0, endClock = 0, pauseClock = 0;

    Vector3 position3D{}, velocity3D{};
    Vector3 coneOrientation{0, 0, 1};
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    float dopplerLevel = 1.0f;
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    ReverbChannelProperties reverb{0, 0, 0, nullptr};

    // Derived by Recompute on the main thread; read by the mixer.
    float targetGains[2][kMaxOutputChannels] = {};
    float currentGains[2][kMaxOutputChannels] = {};
    float targetSend = 0.0f, currentSend = 0.0f;
    float dopplerFactor = 1.0f;
    float audibility = 0.0f;
    float cachedPan = 2.0f; // outside -1..1: nothing cached yet
    float cachedLeft = 0.0f, cachedRight = 0.0f;
    bool hasMixed = false; // until the first mixed frame, gain changes apply at once
    bool isVirtual = false;
    bool reportedVirtual = false;
    bool virtualPending = false;

    // A stream channel's frames taken from the ring and not yet played.
    StreamVector<float> streamWindow;
    uint32_t windowFrames = 0;

    void Recompute();
    void EndNow(bool deliver); // the end: leaves its group; delivers the callback when asked
};

class ReverbImpl final : public Reverb3D, public KitObject
{
public:
    SystemImpl* system = nullptr;
    Vector3 position{};
    float minDistance = 0.0f, maxDistance = 0.0f;
    ReverbProperties properties{};
    bool active = true;
    void* userdata = nullptr;
};

// Where mixed blocks go.
class OutputSink : public KitObject
{
public:
    virtual ~OutputSink() = default;
    virtual Result Open(int rate, int channels, unsigned int blockFrames, int blockCount) = 0;
    // Blocks the mixer thread until the sink wants the next block (real-time sinks).
    virtual void WaitForRoom() {}
    virtual void Write(const float* frames, unsigned int count) = 0;
    virtual void Close() = 0;
    virtual bool Realtime() const = 0;
};

// continueFile: a WAV sink goes on after the mix in file (see System::setOutputFile).
std::unique_ptr<OutputSink> CreateSink(OutputType type, const std::string& file, int driver,
                                       bool continueFile);

struct PendingCallback
{
    ChannelImpl* channel;
    ChannelCallbackType type;
    bool becameVirtual;
};

class SystemImpl final : public System, public KitObject
{
public:
    SystemImpl();
    ~SystemImpl();

    std::recursive_mutex lock;

    // Settings.
    OutputType outputType = kOutputAutoDetect;
    std::string outputFile = "velta-mix.wav";
    bool continueOutputFile = false;
    int driver = 0;
    int softwareChannels = 64;
    int sampleRate = 48000;
    int requestedOutputChannels = 0;
    int maxInputChannels = 8;
    ResampleMethod resampler = kResampleLinear;
    SpeakerMode speakerMode = kSpeakerModeStereo;
    unsigned int dspBufferLength = 1024;
    int dspBufferCount = 4;
    unsigned int streamBufferSize = 16384;
    TimeUnit streamBufferUnit = kTimeUnitRawBytes;
    FileHooks fileHooks;
    SystemCallback systemCallback = nullptr;
    Rolloff3DCallback rolloffCallback = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    Vector3 listenerPosition{}, listenerVelocity{};
    Vector3 listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
    ReverbProperties ambientReverb{};
    void* userdata = nullptr;

    // Running state.
    bool initialised = false;
    int maxChannels = 0;
    int outputChannels = 2;
    std::atomic<uint64_t> clock{0}; // the DSP clock: frames mixed since init
    uint64_t blockStamp = 0;
    GroupImpl* master = nullptr;
    DSPImpl* outputUnit = nullptr;
    DSPImpl* reverbUnit = nullptr;
    DSPVector<float> reverbInput; // this block's reverb sends
    bool reverbAudible = false;   // the kit's reverb is on: channels send into it
    std::vector<GroupImpl*> groups;
    std::vector<DSPImpl*> dsps;
    std::vector<SoundImpl*> sounds;
    std::vector<ReverbImpl*> reverbs;
    std::vector<ChannelImpl*> playing;
    std::deque<ChannelImpl*> dead;       // ended channels, reused oldest first
    std::vector<PendingCallback> pending;
    std::unique_ptr<OutputSink> sink;
    int sdlAudioRefs = 0;
    int knownDeviceCount = -1;
    unsigned int updatesSinceDeviceCheck = 0;
    // SDL2 told of an output device added or removed (set on the thread that pumps SDL's events).
    std::atomic<bool> deviceEventSeen{false};
    bool watchingDeviceEvents = false;

    // The mixer thread (real-time sinks).
    std::thread mixerThread;
    std::atomic<bool> mixerRunning{false};

    // The loader thread (non-blocking opens) and the stream thread (stream decoding).
    std::thread loaderThread;
    std::mutex loaderLock;
    std::condition_variable loaderWake;
    std::deque<SoundImpl*> loaderQueue;
    SoundImpl* loaderCurrent = nullptr;
    bool loaderStop = false;
    std::thread streamThread;
    std::mutex streamLock; // guards streams; held while one is filled
    std::condition_variable streamWake;
    std::vector<SoundImpl*> streams;
    bool streamStop = false;

    // Mixing (mixer.cpp).
    void MixBlock(float* out);
    void MixChannel(ChannelImpl& channel, unsigned int frames);
    const float* Pull(DSPImpl& unit, unsigned int frames, int depth);
    void MixerThreadMain();
    void SelectVirtualVoices();
    void UpdateReverb();

    // Sounds (sound.cpp).
    Result OpenSound(SoundImpl& sound, const char* nameOrData, bool fromLoader);
    void LoaderThreadMain();
    void StreamThreadMain();
    // Decodes into the stream's ring; wait = take the stream's fill lock even if another filler has it.
    bool FillStream(SoundImpl& sound, bool wait = false);
    void DestroySound(SoundImpl* sound);

    // Objects.
    DSPImpl* NewUnit(DSPType type, const char* name);
    GroupImpl* NewGroup(const char* name);
    void DestroyGroup(GroupImpl* group);
    void DestroyDSP(DSPImpl* dsp);
    ChannelImpl* AllocateChannel();
    void Retire(ChannelImpl* channel);
    void DeliverPending();
    // System::update's work under the lock: voices, reverb, a non-real-time block, callbacks.
    void UpdateLocked();
    Result StartThreads();
    void StopThreads();
    void CloseEverything();
    int DeviceCount();
    bool RealtimeOutput() const;
    // Whether the device list changed since the last check: SDL2's device events, or else a
    // driver count that differs (polled every 30 updates).
    bool DeviceListChanged();
    void WatchDeviceEvents(bool watch);
};

inline SystemImpl* Impl(System* p) { return static_cast<SystemImpl*>(p); }
inline SoundImpl* Impl(Sound* p) { return static_cast<SoundImpl*>(p); }
inline ChannelImpl* Impl(Channel* p) { return static_cast<ChannelImpl*>(p); }
inline GroupImpl* Impl(ChannelGroup* p) { return static_cast<GroupImpl*>(p); }
inline DSPImpl* Impl(DSP* p) { return static_cast<DSPImpl*>(p); }
inline ConnectionImpl* Impl(DSPConnection* p) { return static_cast<ConnectionImpl*>(p); }
inline ReverbImpl* Impl(Reverb3D* p) { return static_cast<ReverbImpl*>(p); }

// Connects input into output's inputs; the connection belongs to output.
ConnectionImpl* Connect(DSPImpl& output, DSPImpl& input);
void Disconnect(ConnectionImpl* connection);
bool Finite(float value);
bool Finite(const Vector3& v);
int ChannelsOf(SpeakerMode mode);
} // namespace Velta::SoundKit
