#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Platform/SoundKit/SoundKitResult.h"

#include <cstdint>

namespace Velta::SoundKit
{
// Creation and playback mode bits of sounds and channels.
using Mode = unsigned int;
constexpr Mode kModeDefault = 0x00000000;
constexpr Mode kModeLoopOff = 0x00000001;
constexpr Mode kModeLoopNormal = 0x00000002;
constexpr Mode kModeLoopBidi = 0x00000004;
constexpr Mode kMode2D = 0x00000008;
constexpr Mode kMode3D = 0x00000010;
constexpr Mode kModeHardware = 0x00000020; // accepted; everything is mixed in software here
constexpr Mode kModeSoftware = 0x00000040;
constexpr Mode kModeCreateStream = 0x00000080;         // decoded while playing
constexpr Mode kModeCreateSample = 0x00000100;         // decoded into memory at creation
constexpr Mode kModeCreateCompressedSample = 0x00000200; // kept decoded in memory as well
constexpr Mode kModeOpenUser = 0x00000400;     // no file: the PCM read callback makes the data
constexpr Mode kModeOpenMemory = 0x00000800;   // the name argument points at the file's bytes
constexpr Mode kModeOpenRaw = 0x00001000;      // headerless PCM described by CreateSoundInfo
constexpr Mode kModeOpenOnly = 0x00002000;     // opened for readData, never played
constexpr Mode kModeAccurateTime = 0x00004000;
constexpr Mode kModeMpegSearch = 0x00008000;
constexpr Mode kModeNonBlocking = 0x00010000;  // opened on the kit's loader thread
constexpr Mode kModeUnique = 0x00020000;
constexpr Mode kMode3DHeadRelative = 0x00040000;
constexpr Mode kMode3DWorldRelative = 0x00080000;
constexpr Mode kModeIgnoreTags = 0x02000000;

// Units of positions and lengths.
enum TimeUnit : unsigned int
{
    kTimeUnitMs = 1,
    kTimeUnitPCM = 2,      // sample frames
    kTimeUnitPCMBytes = 4, // sample frames x channels x bytes per sample of the sound's format
    kTimeUnitRawBytes = 8, // bytes of the encoded file
};

// Types of sound files; the engine stores these numbers.
enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeBank = 8,      // the engine's resource container of sub-sounds (SoundBank.h)
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeUser = 19,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
};

// Sample formats of PCM data handed to or read from the kit.
enum SoundFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};

enum OpenState : int
{
    kOpenStateReady = 0,
    kOpenStateLoading = 1,
    kOpenStateError = 2,
    kOpenStateConnecting = 3,
    kOpenStateBuffering = 4,
};

// Scheduled delays of a channel, in DSP-clock sample frames (high and low word).
enum DelayType : int
{
    kDelayEndMs = 0,        // silence after the end, in milliseconds (stored, reported back)
    kDelayDSPClockStart = 1, // the channel starts at this DSP clock
    kDelayDSPClockEnd = 2,   // the channel ends at this DSP clock
    kDelayDSPClockPause = 3, // the channel pauses at this DSP clock
};

// Channel index arguments of System::playSound and System::playDSP.
enum ChannelIndex : int
{
    kChannelFree = -1,  // any free channel
    kChannelReuse = -2, // the channel passed in, stopped first
};

enum SpeakerMode : int
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeProLogic = 7, // stereo output carrying a surround matrix
};

// Where the mix goes.
enum OutputType : int
{
    kOutputAutoDetect = 0, // SDL2 audio
    kOutputNoSound = 2,    // the null sink: mixes and discards in real time on a clock
    kOutputWavWriter = 3,  // writes the mix to the output file, paced in real time
    kOutputNoSoundNRT = 4, // mixes only when asked (System::mixBlocks, System::update)
    kOutputWavWriterNRT = 5, // the same, writing each mixed block to the output file
    kOutputSDL = 6,
};

enum ResampleMethod : int
{
    kResampleNoInterp = 0,
    kResampleLinear = 1,
    kResampleCubic = 2,
};

enum DSPType : int
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1,      // sums its inputs
    kDSPTypeOscillator = 2, // parameters: 0 wave type (0 sine, 1 square, 2 saw, 4 triangle, 5 noise), 1 rate Hz
    kDSPTypeLowPass = 3,    // 0 cutoff Hz 10..22000, 1 resonance 1..10
    kDSPTypeHighPass = 5,   // 0 cutoff Hz 10..22000, 1 resonance 1..10
    kDSPTypeEcho = 6,       // 0 delay ms 10..5000, 1 decay 0..1, 2 channel limit, 3 dry 0..1, 4 wet 0..1
    kDSPTypeFlange = 7,     // 0 dry, 1 wet, 2 depth, 3 rate Hz
    kDSPTypeDistortion = 8, // 0 level 0..1
    kDSPTypeParamEQ = 10,   // 0 centre Hz, 1 octave range, 2 gain (linear)
    kDSPTypeChorus = 12,    // 0 dry, 1-3 wet taps, 4 delay ms, 5 rate Hz, 6 depth
    kDSPTypeCompressor = 16, // 0 threshold dB, 1 attack ms, 2 release ms, 3 make-up dB
    kDSPTypeSFXReverb = 17, // the 14 parameters of ReverbFilterParameter
    kDSPTypeTremolo = 20,   // 0 frequency Hz, 1 depth 0..1
};

// Parameters of the SFX reverb unit, in index order (levels in millibels, times in seconds).
enum ReverbFilterParameter : int
{
    kReverbDryLevel = 0,
    kReverbRoom = 1,
    kReverbRoomHF = 2,
    kReverbDecayTime = 3,
    kReverbDecayHFRatio = 4,
    kReverbReflectionsLevel = 5,
    kReverbReflectionsDelay = 6,
    kReverbReverbLevel = 7,
    kReverbReverbDelay = 8,
    kReverbDiffusion = 9,
    kReverbDensity = 10,
    kReverbHFReference = 11,
    kReverbRoomLF = 12,
    kReverbLFReference = 13,
    kReverbParameterCount = 14,
};

enum ChannelCallbackType : int
{
    kChannelCallbackEnd = 0,          // the channel ended (played out, stopped or stolen)
    kChannelCallbackVirtualVoice = 1, // the channel became virtual or real; data1 = 1 when virtual
};

enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
    kSystemCallbackDeviceLost = 1,
    kSystemCallbackMemoryAllocationFailed = 2,
    kSystemCallbackThreadCreated = 3,
    kSystemCallbackBadDSPConnection = 4,
    kSystemCallbackBadDSPLevel = 5,
    kSystemCallbackThreadDestroyed = 6,
    kSystemCallbackRecordListChanged = 7,
};

// Kinds of memory the kit asks the memory callbacks for (MemoryInitialize's type argument).
enum MemoryType : unsigned int
{
    kMemoryNormal = 0x00000000,
    kMemoryStreamFile = 0x00000001,
    kMemoryStreamDecode = 0x00000002,
    kMemorySampleData = 0x00000004,
    kMemoryDSPBuffer = 0x00000008,
    kMemoryAll = 0xFFFFFFFF,
};

// Capability bits of System::getDriverCaps.
constexpr unsigned int kCapsHardware = 0x00000001;
constexpr unsigned int kCapsOutputMultichannel = 0x00000002;
constexpr unsigned int kCapsOutputFormatPCMFloat = 0x00000040;

// Left-handed world vectors: x right, y up, z forward.
struct Vector3
{
    float x, y, z;
};

// A driver's identity, 16 bytes.
struct Guid
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

// Environment of the kit's reverb: the SFX reverb unit fed by every channel's reverb send
// (levels in millibels, times in seconds, frequencies in Hz, diffusion and density in percent).
struct ReverbProperties
{
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

// A channel's send into the reverb: Room is the send level in millibels (-10000 = off, 0 = full level,
// up to +1000); Direct scales the dry path the same way.
struct ReverbChannelProperties
{
    int Direct;
    int Room;
    unsigned int Flags;
    DSP* ConnectionPoint; // unused: every send goes to the kit's one SFX reverb unit
};

// File callbacks (System::setFileSystem, CreateSoundInfo). Each answers a Result code.
using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned int* filesize,
                                    void** handle, void** userdata);
using FileCloseCallback = Result (*)(void* handle, void* userdata);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned int sizebytes,
                                    unsigned int* bytesread, void* userdata);
using FileSeekCallback = Result (*)(void* handle, unsigned int pos, void* userdata);
// Asynchronous reads are not used by this kit; setFileSystem accepts and ignores them.
using FileAsyncReadCallback = Result (*)(void* info, void* userdata);
using FileAsyncCancelCallback = Result (*)(void* handle, void* userdata);

// PCM callbacks of kModeOpenUser sounds; data is in the sound's declared format.
using SoundPCMReadCallback = Result (*)(Sound* sound, void* data, unsigned int datalen);
using SoundPCMSetPosCallback = Result (*)(Sound* sound, int subsound, unsigned int position,
                                          TimeUnit postype);
// Called on the loader thread when a non-blocking open finished (result = its outcome).
using SoundNonBlockCallback = Result (*)(Sound* sound, Result result);

using ChannelCallback = Result (*)(Channel* channel, ChannelCallbackType type, void* commanddata1,
                                   void* commanddata2);
using SystemCallback = Result (*)(System* system, SystemCallbackType type, void* commanddata1,
                                  void* commanddata2);
// The distance gain of a 3D channel (0..1), replacing the kit's own rolloff when installed.
using Rolloff3DCallback = float (*)(Channel* channel, float distance);

using MemoryAllocCallback = void* (*)(unsigned int size, MemoryType type, const char* sourcestr);
using MemoryReallocCallback = void* (*)(void* ptr, unsigned int size, MemoryType type,
                                        const char* sourcestr);
using MemoryFreeCallback = void (*)(void* ptr, MemoryType type, const char* sourcestr);

// Extra description of a sound to create. Zero means "not given" for every field; cbsize must
// be sizeof(CreateSoundInfo) (216).
struct CreateSoundInfo
{
    int cbsize;
    unsigned int length;     // bytes of the file to read from fileoffset; kModeOpenUser/Raw: PCM bytes
    unsigned int fileoffset; // where the sound's data starts inside the file
    int numchannels;         // kModeOpenUser/kModeOpenRaw
    int defaultfrequency;    // kModeOpenUser/kModeOpenRaw
    SoundFormat format;      // kModeOpenUser/kModeOpenRaw
    unsigned int decodebuffersize; // stream decode block in sample frames
    int initialsubsound;
    int numsubsounds;
    SoundPCMReadCallback pcmreadcallback;
    SoundPCMSetPosCallback pcmsetposcallback;
    SoundNonBlockCallback nonblockcallback;
    FileOpenCallback useropen;
    FileCloseCallback userclose;
    FileReadCallback userread;
    FileSeekCallback userseek;
    SoundType suggestedsoundtype; // tried first; others are still tried after it
    void* userdata;               // the new sound's user data (Sound::getUserData)
    void* fileuserdata;           // handed to the file callbacks
    void* reserved[12];           // zero; the record is 216 bytes, the size its callers give
};
static_assert(sizeof(void*) != 8 || sizeof(CreateSoundInfo) == 216, "CreateSoundInfo is 216 bytes");

// State handed to every DSP description callback.
struct DSPState
{
    DSP* instance;    // the DSP being processed
    void* plugindata; // free for the description's create callback to set
};

using DSPCreateCallback = Result (*)(DSPState* state);
using DSPReleaseCallback = Result (*)(DSPState* state);
using DSPResetCallback = Result (*)(DSPState* state);
// Interleaved floats; outchannels equals inchannels in this kit. The output block holds a copy
// of the input when the callback is called, so a callback that writes nothing passes the input.
using DSPReadCallback = Result (*)(DSPState* state, float* inbuffer, float* outbuffer,
                                   unsigned int length, int inchannels, int outchannels);
using DSPSetPositionCallback = Result (*)(DSPState* state, unsigned int position);
using DSPSetParamCallback = Result (*)(DSPState* state, int index, float value);
using DSPGetParamCallback = Result (*)(DSPState* state, int index, float* value, char* valuestr);

struct DSPParameterDesc
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];
    const char* description;
};

// A DSP made of callbacks (System::createDSP). The kit copies the description; the parameter
// array must outlive the DSPs made from it.
struct DSPDescription
{
    char name[32];
    unsigned int version;
    int channels; // 0: as many as the signal it processes; otherwise a generator's channel count
    DSPCreateCallback create;
    DSPReleaseCallback release;
    DSPResetCallback reset;
    DSPReadCallback read;
    DSPSetPositionCallback setposition;
    int numparameters;
    DSPParameterDesc* paramdesc;
    DSPSetParamCallback setparameter;
    DSPGetParamCallback getparameter;
    void* userdata; // the new DSP's user data (DSP::getUserData)
    void* reserved[2]; // zero; the record is 136 bytes
};
static_assert(sizeof(void*) != 8 || sizeof(DSPDescription) == 136, "DSPDescription is 136 bytes");
static_assert(sizeof(void*) != 8 || sizeof(DSPParameterDesc) == 56, "DSPParameterDesc is 56 bytes");
} // namespace Velta::SoundKit
