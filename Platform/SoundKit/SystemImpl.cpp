#include "Platform/SoundKit/KitObjects.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Velta::SoundKit
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

std::atomic<unsigned int> g_DebugLevel{0};

bool IsSdlOutput(OutputType type)
{
    return type == kOutputAutoDetect || type == kOutputSDL;
}

ReverbProperties OffReverb()
{
    ReverbProperties off{};
    off.Environment = -1;
    off.EnvDiffusion = 1.0f;
    off.Room = -10000;
    off.RoomHF = -10000;
    off.DecayTime = 1.0f;
    off.DecayHFRatio = 1.0f;
    off.DecayLFRatio = 1.0f;
    off.Reflections = -2602;
    off.ReflectionsDelay = 0.007f;
    off.Reverb = 200;
    off.ReverbDelay = 0.011f;
    off.ModulationTime = 0.25f;
    off.HFReference = 5000.0f;
    off.LFReference = 250.0f;
    off.Flags = 0x33F;
    return off;
}
} // namespace

bool Finite(float value)
{
    return std::isfinite(value);
}

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

int ChannelsOf(SpeakerMode mode)
{
    switch (mode)
    {
    case kSpeakerModeMono: return 1;
    case kSpeakerModeQuad: return 4;
    case kSpeakerModeSurround: return 5;
    case kSpeakerMode5Point1: return 6;
    case kSpeakerMode7Point1: return 8;
    default: return 2;
    }
}

Result DebugGetLevel(unsigned int* level)
{
    if (!level)
        return kErrInvalidParam;
    *level = g_DebugLevel;
    return kOk;
}

Result DebugSetLevel(unsigned int level)
{
    g_DebugLevel = level;
    return kOk;
}

Result SystemCreate(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = new SystemImpl();
    return kOk;
}

SystemImpl::SystemImpl()
{
    ambientReverb = OffReverb();
}

SystemImpl::~SystemImpl()
{
    CloseEverything();
    if (sdlAudioRefs)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace
{
int NoteDeviceEvent(void* system, SDL_Event* event)
{
    if ((event->type == SDL_AUDIODEVICEADDED || event->type == SDL_AUDIODEVICEREMOVED) && !event->adevice.iscapture)
        static_cast<SystemImpl*>(system)->deviceEventSeen = true;
    return 0;
}
} // namespace

void SystemImpl::WatchDeviceEvents(bool watch)
{
    if (watch == watchingDeviceEvents)
        return;
    // SDL2 posts its device events through its event subsystem, from whichever thread notices
    // the device; the watch sees each as it is posted, whether or not anyone polls the queue.
    if (watch)
    {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            return;
        SDL_AddEventWatch(&NoteDeviceEvent, this);
    }
    else
    {
        SDL_DelEventWatch(&NoteDeviceEvent, this);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    watchingDeviceEvents = watch;
}

bool SystemImpl::DeviceListChanged()
{
    bool changed = deviceEventSeen.exchange(false);
    if (++updatesSinceDeviceCheck >= 30)
    {
        updatesSinceDeviceCheck = 0;
        const int count = DeviceCount();
        changed = changed || (knownDeviceCount >= 0 && count != knownDeviceCount);
        knownDeviceCount = count;
    }
    return changed;
}

bool SystemImpl::RealtimeOutput() const
{
    return sink && sink->Realtime();
}

int SystemImpl::DeviceCount()
{
    if (outputType == kOutputNoSound || outputType == kOutputNoSoundNRT || outputType == kOutputWavWriter ||
        outputType == kOutputWavWriterNRT)
        return 1;
    if (!sdlAudioRefs)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return 0;
        sdlAudioRefs = 1;
    }
    // Driver 0 is the system's default device; the named devices follow it.
    int named = SDL_GetNumAudioDevices(0);
    return 1 + std::max(named, 0);
}

Result System::release()
{
    SystemImpl* self = Impl(this);
    delete self;
    return kOk;
}

Result System::setOutput(OutputType output)
{
    SystemImpl* self = Impl(this);
    if (self->initialised)
        return kErrInvalidParam;
    switch (output)
    {
    case kOutputAutoDetect: case kOutputNoSound: case kOutputWavWriter: case kOutputNoSoundNRT:
    case kOutputWavWriterNRT: case kOutputSDL:
        self->outputType = output;
        return kOk;
    default:
        return kErrInvalidParam;
    }
}

Result System::getOutput(OutputType* output)
{
    if (!output)
        return kErrInvalidParam;
    *output = Impl(this)->outputType;
    return kOk;
}

Result System::setOutputFile(const char* path, bool continueFile)
{
    if (!path || !*path)
        return kErrInvalidParam;
    Impl(this)->outputFile = path;
    Impl(this)->continueOutputFile = continueFile;
    return kOk;
}

Result System::getNumDrivers(int* numdrivers)
{
    if (!numdrivers)
        return kErrInvalidParam;
    *numdrivers = Impl(this)->DeviceCount();
    return kOk;
}

Result System::getDriverInfo(int id, char* name, int namelen, Guid* guid)
{
    SystemImpl* self = Impl(this);
    int count = self->DeviceCount();
    if (id < 0 || id >= count)
        return kErrInvalidParam;
    std::string driverName;
    if (IsSdlOutput(self->outputType))
    {
        const char* deviceName = id == 0 ? "Default output" : SDL_GetAudioDeviceName(id - 1, 0);
        driverName = deviceName ? deviceName : "Audio device";
    }
    else
        driverName = self->outputType == kOutputNoSound || self->outputType == kOutputNoSoundNRT ? "No sound" : "WAV file";
    if (name && namelen > 0)
    {
        std::strncpy(name, driverName.c_str(), size_t(namelen) - 1);
        name[namelen - 1] = 0;
    }
    if (guid)
    {
        // A stable identity from the name (FNV-1a over it, spread over the 16 bytes).
        uint8_t bytes[16];
        uint64_t hash = 1469598103934665603ull;
        for (int i = 0; i < 16; ++i)
        {
            for (char c : driverName)
                hash = (hash ^ uint8_t(c)) * 1099511628211ull;
            hash = (hash ^ uint64_t(i)) * 1099511628211ull;
            bytes[i] = uint8_t(hash >> 24);
        }
        std::memcpy(guid, bytes, 16);
    }
    return kOk;
}

Result System::getDriverCaps(int id, unsigned int* caps, int* controlpaneloutputrate,
                             SpeakerMode* controlpanelspeakermode)
{
    SystemImpl* self = Impl(this);
    if (id < 0 || id >= self->DeviceCount())
        return kErrInvalidParam;
    if (caps)
        *caps = kCapsOutputMultichannel | kCapsOutputFormatPCMFloat;
    if (controlpaneloutputrate)
        *controlpaneloutputrate = 48000;
    if (controlpanelspeakermode)
        *controlpanelspeakermode = kSpeakerModeStereo;
    return kOk;
}

Result System::setDriver(int driver)
{
    SystemImpl* self = Impl(this);
    if (driver < 0 || driver >= self->DeviceCount())
        return kErrInvalidParam;
    if (driver == self->driver)
        return kOk;
    self->driver = driver;
    if (!self->initialised)
        return kOk;
    // Switching the device of a running system reopens the output.
    self->StopThreads();
    Lock lock(self->lock);
    self->sink->Close();
    self->sink = CreateSink(self->outputType, self->outputFile, driver, true);
    if (!self->sink || self->sink->Open(self->sampleRate, self->outputChannels, self->dspBufferLength,
                                        self->dspBufferCount) != kOk)
    {
        self->sink = CreateSink(kOutputNoSound, self->outputFile, 0, false);
        self->sink->Open(self->sampleRate, self->outputChannels, self->dspBufferLength, self->dspBufferCount);
        self->StartThreads();
        return kErrOutputInit;
    }
    return self->StartThreads();
}

Result System::getDriver(int* driver)
{
    if (!driver)
        return kErrInvalidParam;
    *driver = Impl(this)->driver;
    return kOk;
}

Result System::setSoftwareChannels(int numsoftwarechannels)
{
    SystemImpl* self = Impl(this);
    if (self->initialised || numsoftwarechannels < 0 || numsoftwarechannels > 4095)
        return kErrInvalidParam;
    self->softwareChannels = numsoftwarechannels;
    return kOk;
}

Result System::getSoftwareChannels(int* numsoftwarechannels)
{
    if (!numsoftwarechannels)
        return kErrInvalidParam;
    *numsoftwarechannels = Impl(this)->softwareChannels;
    return kOk;
}

Result System::setSoftwareFormat(int samplerate, SoundFormat format, int numoutputchannels,
                                 int maxinputchannels, ResampleMethod resamplemethod)
{
    SystemImpl* self = Impl(this);
    if (self->initialised)
        return kErrInvalidParam;
    if (samplerate < 8000 || samplerate > 192000 || numoutputchannels < 0 ||
        numoutputchannels > kMaxOutputChannels || maxinputchannels < 0 || maxinputchannels > 32)
        return kErrInvalidParam;
    if (format != kFormatNone && format != kFormatPCMFloat && format != kFormatPCM16)
        return kErrInvalidParam;
    self->sampleRate = samplerate;
    self->requestedOutputChannels = numoutputchannels;
    self->maxInputChannels = maxinputchannels;
    self->resampler = resamplemethod;
    return kOk;
}

Result System::getSoftwareFormat(int* samplerate, SoundFormat* format, int* numoutputchannels,
                                 int* maxinputchannels, ResampleMethod* resamplemethod, int* bits)
{
    SystemImpl* self = Impl(this);
    if (samplerate)
        *samplerate = self->sampleRate;
    if (format)
        *format = kFormatPCMFloat;
    if (numoutputchannels)
        *numoutputchannels = self->initialised ? self->outputChannels
                                               : (self->requestedOutputChannels ? self->requestedOutputChannels
                                                                                : ChannelsOf(self->speakerMode));
    if (maxinputchannels)
        *maxinputchannels = self->maxInputChannels;
    if (resamplemethod)
        *resamplemethod = self->resampler;
    if (bits)
        *bits = 32;
    return kOk;
}

Result System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    SystemImpl* self = Impl(this);
    if (self->initialised || bufferlength < 64 || bufferlength > 16384 || numbuffers < 2 || numbuffers > 16)
        return kErrInvalidParam;
    self->dspBufferLength = bufferlength;
    self->dspBufferCount = numbuffers;
    return kOk;
}

Result System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    SystemImpl* self = Impl(this);
    if (bufferlength)
        *bufferlength = self->dspBufferLength;
    if (numbuffers)
        *numbuffers = self->dspBufferCount;
    return kOk;
}

Result System::setFileSystem(FileOpenCallback useropen, FileCloseCallback userclose,
                             FileReadCallback userread, FileSeekCallback userseek,
                             FileAsyncReadCallback, FileAsyncCancelCallback, int)
{
    SystemImpl* self = Impl(this);
    if ((useropen != nullptr) != (userread != nullptr))
        return kErrInvalidParam;
    self->fileHooks = FileHooks{useropen, userclose, userread, userseek, nullptr};
    return kOk;
}

Result System::setSpeakerMode(SpeakerMode speakermode)
{
    SystemImpl* self = Impl(this);
    if (self->initialised || speakermode < kSpeakerModeRaw || speakermode > kSpeakerModeProLogic)
        return kErrInvalidParam;
    self->speakerMode = speakermode;
    return kOk;
}

Result System::getSpeakerMode(SpeakerMode* speakermode)
{
    if (!speakermode)
        return kErrInvalidParam;
    *speakermode = Impl(this)->speakerMode;
    return kOk;
}

Result System::setStreamBufferSize(unsigned int filebuffersize, TimeUnit filebuffersizetype)
{
    if (filebuffersize == 0 || (filebuffersizetype != kTimeUnitMs && filebuffersizetype != kTimeUnitPCM &&
                                filebuffersizetype != kTimeUnitPCMBytes && filebuffersizetype != kTimeUnitRawBytes))
        return kErrInvalidParam;
    Impl(this)->streamBufferSize = filebuffersize;
    Impl(this)->streamBufferUnit = filebuffersizetype;
    return kOk;
}

Result System::getStreamBufferSize(unsigned int* filebuffersize, TimeUnit* filebuffersizetype)
{
    if (filebuffersize)
        *filebuffersize = Impl(this)->streamBufferSize;
    if (filebuffersizetype)
        *filebuffersizetype = Impl(this)->streamBufferUnit;
    return kOk;
}

Result System::setCallback(SystemCallback callback)
{
    Impl(this)->systemCallback = callback;
    return kOk;
}

Result System::set3DRolloffCallback(Rolloff3DCallback callback)
{
    SystemImpl* self = Impl(this);
    Lock lock(self->lock);
    self->rolloffCallback = callback;
    return kOk;
}

Result System::getVersion(unsigned int* version)
{
    if (!version)
        return kErrInvalidParam;
    *version = 0x00010000;
    return kOk;
}

Result System::init(int maxchannels, unsigned int, void*)
{
    SystemImpl* self = Impl(this);
    Lock lock(self->lock);
    if (self->initialised)
        return kErrInvalidParam;
    if (maxchannels < 1 || maxchannels > 4095)
        return kErrInvalidParam;
    self->outputChannels = self->requestedOutputChannels ? self->requestedOutputChannels : ChannelsOf(self->speakerMode);
    self->sink = CreateSink(self->outputType, self->outputFile, self->driver, self->continueOutputFile);
    if (!self->sink)
        return kErrOutputInit;
    Result opened = self->sink->Open(self->sampleRate, self->outputChannels, self->dspBufferLength, self->dspBufferCount);
    if (opened != kOk)
    {
        self->sink.reset();
        return kErrOutputInit;
    }
    self->maxChannels = maxchannels;
    self->clock = 0;
    self->blockStamp = 0;
    self->outputUnit = self->NewUnit(kDSPTypeMixer, "Output");
    self->outputUnit->fixed = true;
    self->master = self->NewGroup("master");
    Connect(*self->outputUnit, *self->master->head);
    self->reverbUnit = self->NewUnit(kDSPTypeSFXReverb, "SFX Reverb");
    self->reverbUnit->fixed = true;
    self->reverbUnit->effect->SetParameter(kReverbDryLevel, -10000.0f);
    self->reverbUnit->effect->SetParameter(kReverbRoom, -10000.0f);
    Connect(*self->outputUnit, *self->reverbUnit);
    self->reverbInput.assign(size_t(self->dspBufferLength) * self->outputChannels, 0.0f);
    self->initialised = true;
    self->knownDeviceCount = -1;
    self->WatchDeviceEvents(IsSdlOutput(self->outputType));
    return self->StartThreads();
}

Result SystemImpl::StartThreads()
{
    loaderStop = false;
    streamStop = false;
    if (!loaderThread.joinable())
        loaderThread = std::thread([this] { LoaderThreadMain(); });
    if (!streamThread.joinable())
        streamThread = std::thread([this] { StreamThreadMain(); });
    if (sink && sink->Realtime() && !mixerThread.joinable())
    {
        mixerRunning = true;
        mixerThread = std::thread([this] { MixerThreadMain(); });
    }
    return kOk;
}

void SystemImpl::StopThreads()
{
    mixerRunning = false;
    if (mixerThread.joinable())
    {
        // The caller must not hold the lock: the mixer takes it for each block.
        mixerThread.join();
    }
}

void SystemImpl::CloseEverything()
{
    WatchDeviceEvents(false);
    // Threads first, so nothing touches the objects being destroyed. The lock must not be held
    // here: the mixer thread may be waiting for it.
    StopThreads();
    {
        std::lock_guard<std::mutex> guard(loaderLock);
        loaderStop = true;
    }
    loaderWake.notify_all();
    if (loaderThread.joinable())
        loaderThread.join();
    {
        std::lock_guard<std::mutex> guard(streamLock);
        streamStop = true;
    }
    streamWake.notify_all();
    if (streamThread.joinable())
        streamThread.join();

    Lock guard(lock);
    if (sink)
    {
        sink->Close();
        sink.reset();
    }
    // Every channel object: playing, ended but not delivered, and retired.
    std::vector<ChannelImpl*> channels(playing.begin(), playing.end());
    for (const PendingCallback& item : pending)
        if (item.type == kChannelCallbackEnd)
            channels.push_back(item.channel);
    channels.insert(channels.end(), dead.begin(), dead.end());
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    for (ChannelImpl* channel : channels)
        delete channel;
    playing.clear();
    pending.clear();
    dead.clear();
    loaderQueue.clear();
    while (!sounds.empty())
        DestroySound(sounds.back());
    streams.clear();
    for (ReverbImpl* reverb : reverbs)
        delete reverb;
    reverbs.clear();
    for (GroupImpl* group : groups)
    {
        group->channels.clear();
        delete group;
    }
    groups.clear();
    for (DSPImpl* dsp : dsps)
    {
        for (ConnectionImpl* connection : dsp->inputs)
            delete connection;
        if (dsp->custom && dsp->description.release)
            dsp->description.release(&dsp->state);
        delete dsp;
    }
    dsps.clear();
    master = nullptr;
    outputUnit = nullptr;
    reverbUnit = nullptr;
    initialised = false;
}

Result System::close()
{
    SystemImpl* self = Impl(this);
    if (!self->initialised)
        return kOk;
    self->CloseEverything();
    return kOk;
}

Result System::update()
{
    SystemImpl* self = Impl(this);
    bool deviceListChanged = false;
    {
        Lock lock(self->lock);
        if (!self->initialised)
            return kErrUninitialized;
        self->UpdateLocked();
        deviceListChanged = IsSdlOutput(self->outputType) && self->DeviceListChanged();
    }
    // A change in the device list reaches the host through the system callback, outside the
    // lock: the host may switch the device, which stops the mixer thread.
    if (deviceListChanged && self->systemCallback)
        self->systemCallback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    return kOk;
}

void SystemImpl::UpdateLocked()
{
    for (ChannelImpl* channel : playing)
        channel->Recompute();
    SelectVirtualVoices();
    UpdateReverb();
    if (!RealtimeOutput())
    {
        DSPVector<float> block(size_t(dspBufferLength) * outputChannels);
        MixBlock(block.data());
        sink->Write(block.data(), dspBufferLength);
    }
    DeliverPending();
}

Result System::mixBlocks(unsigned int count)
{
    SystemImpl* self = Impl(this);
    Lock lock(self->lock);
    if (!self->initialised)
        return kErrUninitialized;
    if (self->RealtimeOutput())
        return kErrUnsupported;
    DSPVector<float> block(size_t(self->dspBufferLength) * self->outputChannels);
    for (unsigned int i = 0; i < count; ++i)
    {
        self->MixBlock(block.data());
        self->sink->Write(block.data(), self->dspBufferLength);
    }
    return kOk;
}

void SystemImpl::DeliverPending()
{
    // Callbacks may end or start channels; take the list first.
    for (int rounds = 0; rounds < 8 && !pending.empty(); ++rounds)
    {
        std::vector<PendingCallback> batch;
        batch.swap(pending);
        for (const PendingCallback& item : batch)
        {
            ChannelImpl* channel = item.channel;
            if (item.type == kChannelCallbackEnd)
            {
                if (channel->state != ChannelImpl::State::Ending)
                    continue;
                if (channel->callback)
                    channel->callback(channel, kChannelCallbackEnd, nullptr, nullptr);
                Retire(channel);
            }
            else if (channel->state == ChannelImpl::State::Playing && channel->callback)
            {
                channel->virtualPending = false;
                channel->callback(channel, kChannelCallbackVirtualVoice,
                                  reinterpret_cast<void*>(uintptr_t(item.becameVirtual ? 1 : 0)), nullptr);
            }
        }
    }
}

Result System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    SystemImpl* self = Impl(this);
    if (!Finite(dopplerscale) || !Finite(distancefactor) || !Finite(rolloffscale) || dopplerscale < 0 ||
        distancefactor <= 0 || rolloffscale < 0)
        return kErrInvalidParam;
    Lock lock(self->lock);
    self->dopplerScale = dopplerscale;
    self->distanceFactor = distancefactor;
    self->rolloffScale = rolloffscale;
    return kOk;
}

Result System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    SystemImpl* self = Impl(this);
    if (dopplerscale)
        *dopplerscale = self->dopplerScale;
    if (distancefactor)
        *distancefactor = self->distanceFactor;
    if (rolloffscale)
        *rolloffscale = self->rolloffScale;
    return kOk;
}

Result System::set3DListenerAttributes(int listener, const Vector3* pos, const Vector3* vel,
                                       const Vector3* forward, const Vector3* up)
{
    SystemImpl* self = Impl(this);
    if (listener != 0)
        return kErrInvalidParam;
    if ((pos && !Finite(*pos)) || (vel && !Finite(*vel)) || (forward && !Finite(*forward)) || (up && !Finite(*up)))
        return kErrInvalidParam;
    Lock lock(self->lock);
    if (pos)
        self->listenerPosition = *pos;
    if (vel)
        self->listenerVelocity = *vel;
    if (forward)
        self->listenerForward = *forward;
    if (up)
        self->listenerUp = *up;
    return kOk;
}

Result System::get3DListenerAttributes(int listener, Vector3* pos, Vector3* vel, Vector3* forward, Vector3* up)
{
    SystemImpl* self = Impl(this);
    if (listener != 0)
        return kErrInvalidParam;
    if (pos)
        *pos = self->listenerPosition;
    if (vel)
        *vel = self->listenerVelocity;
    if (forward)
        *forward = self->listenerForward;
    if (up)
        *up = self->listenerUp;
    return kOk;
}

Result System::setReverbAmbientProperties(const ReverbProperties* prop)
{
    if (!prop)
        return kErrInvalidParam;
    SystemImpl* self = Impl(this);
    Lock lock(self->lock);
    self->ambientReverb = *prop;
    return kOk;
}

Result System::getReverbAmbientProperties(ReverbProperties* prop)
{
    if (!prop)
        return kErrInvalidParam;
    *prop = Impl(this)->ambientReverb;
    return kOk;
}

Result System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    SystemImpl* self = Impl(this);
    if (!channelgroup)
        return kErrInvalidParam;
    *channelgroup = nullptr;
    Lock lock(self->lock);
    if (!self->initialised)
        return kErrUninitialized;
    GroupImpl* group = self->NewGroup(name ? name : "");
    // A new group starts under the master group.
    group->parent = self->master;
    self->master->children.push_back(group);
    Connect(*self->master->unit, *group->head);
    *channelgroup = group;
    return kOk;
}

Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    SystemImpl* self = Impl(this);
    if (!description || !dsp)
        return kErrInvalidParam;
    *dsp = nullptr;
    if (description->numparameters < 0 || (description->numparameters > 0 && !description->paramdesc))
        return kErrInvalidParam;
    Lock lock(self->lock);
    if (!self->initialised)
        return kErrUninitialized;
    DSPImpl* unit = self->NewUnit(kDSPTypeUnknown, description->name);
    unit->custom = true;
    unit->description = *description;
    unit->userdata = description->userdata;
    unit->state.instance = unit;
    if (description->create && description->create(&unit->state) != kOk)
    {
        unit->description.release = nullptr; // create failed: there is nothing to release
        self->DestroyDSP(unit);
        return kErrPlugin;
    }
    *dsp = unit;
    return kOk;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    SystemImpl* self = Impl(this);
    if (!dsp)
        return kErrInvalidParam;
    *dsp = nullptr;
    if (!IsKnownDSPType(type))
        return type > 0 && type < 1000 ? kErrUnsupported : kErrInvalidParam;
    Lock lock(self->lock);
    if (!self->initialised)
        return kErrUninitialized;
    static const char* const kNames[] = {"", "Mixer", "Oscillator", "Lowpass", "", "Highpass", "Echo", "Flange",
                                         "Distortion", "", "ParamEQ", "", "Chorus", "", "", "", "Compressor",
                                         "SFX Reverb", "", "", "Tremolo"};
    *dsp = self->NewUnit(type, kNames[type]);
    return kOk;
}

Result System::createReverb(Reverb3D** reverb)
{
    SystemImpl* self = Impl(this);
    if (!reverb)
        return kErrInvalidParam;
    Lock lock(self->lock);
    if (!self->initialised)
        return kErrUninitialized;
    ReverbImpl* zone = new ReverbImpl();
    zone->system = self;
    zone->properties = OffReverb();
    self->reverbs.push_back(zone);
    *reverb = zone;
    return kOk;
}

Result System::getChannelsPlaying(int* channels)
{
    SystemImpl* self = Impl(this);
    if (!channels)
        return kErrInvalidParam;
    Lock lock(self->lock);
    int count = 0;
    for (ChannelImpl* channel : self->playing)
        count += channel->state == ChannelImpl::State::Playing;
    *channels = count;
    return kOk;
}

Result System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    SystemImpl* self = Impl(this);
    if (!channelgroup)
        return kErrInvalidParam;
    *channelgroup = self->master;
    return self->master ? kOk : kErrUninitialized;
}

Result System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    uint64_t clock = Impl(this)->clock.load();
    if (hi)
        *hi = uint32_t(clock >> 32);
    if (lo)
        *lo = uint32_t(clock);
    return kOk;
}

Result System::setUserData(void* userdata)
{
    Impl(this)->userdata = userdata;
    return kOk;
}

Result System::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userdata;
    return kOk;
}
} // namespace Velta::SoundKit
