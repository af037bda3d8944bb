#include "Platform/SoundKit/KitObjects.h"
#include "Platform/SoundKit/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Velta::SoundKit
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

// Longest sample the kit decodes into memory (ten minutes at 48 kHz); longer sounds are streams.
constexpr uint64_t kMaxSampleFrames = uint64_t(48000) * 60 * 10;
// A sample whose PCM callback keeps answering "not ready" is given up after this many tries.
constexpr int kMaxNotReadyTries = 2000;
constexpr uint32_t kDecodeChunk = 4096;

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsBank(const uint8_t* head, size_t size)
{
    return size >= 4 && std::memcmp(head, "VSBK", 4) == 0;
}

struct BankEntry
{
    SoundType type;
    uint32_t offset;
    uint32_t size;
};

// Reads and checks a container's table.
Result ReadBankTable(KitFile& file, std::vector<BankEntry>& entries)
{
    uint8_t header[12];
    uint32_t got = 0;
    if (file.Read(header, 12, &got) != kOk)
        return kErrFileEOF;
    if (!IsBank(header, 12))
        return kErrFormat;
    if (Le32(header + 4) != kSoundBankVersion)
        return kErrUnsupported;
    uint32_t count = Le32(header + 8);
    // A container holds at least one sound.
    if (count == 0 || count > kSoundBankMaxEntries || 12 + uint64_t(count) * 12 > file.Size())
        return kErrFileBad;
    entries.resize(count);
    for (BankEntry& entry : entries)
    {
        uint8_t row[12];
        if (file.Read(row, 12, &got) != kOk)
            return kErrFileEOF;
        entry.type = SoundType(Le32(row));
        entry.offset = Le32(row + 4);
        entry.size = Le32(row + 8);
        if (uint64_t(entry.offset) + entry.size > file.Size() || entry.offset < 12 + count * 12)
            return kErrFileBad;
    }
    return kOk;
}

uint32_t RingCapacity(const SystemImpl& sys, int rate)
{
    // Half a second, and at least four DSP buffers.
    return std::max<uint32_t>(uint32_t(rate) / 2, sys.dspBufferLength * 4 + kDecodeChunk);
}
} // namespace

// Decodes a whole sound into the sample buffer.
static Result DecodeAll(Decoder& decoder, SampleVector<float>& samples, uint64_t& frames)
{
    uint64_t known = decoder.lengthFrames;
    if (known > kMaxSampleFrames)
        return kErrMemory;
    samples.clear();
    // A stored length is a claim, not a promise: memory grows with what actually decodes.
    samples.reserve(size_t(std::min<uint64_t>(known ? known : kDecodeChunk, uint64_t(1) << 20)) * decoder.channels);
    frames = 0;
    int notReady = 0;
    while (frames < kMaxSampleFrames)
    {
        size_t at = samples.size();
        samples.resize(at + size_t(kDecodeChunk) * decoder.channels);
        uint32_t got = 0;
        Result result = decoder.Read(samples.data() + at, kDecodeChunk, &got);
        samples.resize(at + size_t(got) * decoder.channels);
        frames += got;
        if (result == kErrFileEOF)
            break;
        if (result == kErrNotReady)
        {
            // A sample waits for all of its data, but not for ever.
            if (got > 0)
                notReady = 0;
            else if (++notReady > kMaxNotReadyTries)
                return kErrNotReady;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (result != kOk)
            return result;
    }
    if (frames == 0)
        return kErrFileEOF;
    if (frames >= kMaxSampleFrames)
        return kErrMemory;
    return kOk;
}

static void TakeLayout(SoundImpl& sound, const Decoder& decoder)
{
    sound.type = decoder.type;
    sound.format = decoder.format;
    sound.bits = decoder.bits;
    sound.channels = decoder.channels;
    sound.defaultFrequency = float(decoder.rate);
    sound.lengthFrames = decoder.lengthFrames;
}

// Makes one playable sound (not a container) from a file window.
static Result OpenPlayable(SystemImpl& sys, SoundImpl& sound, std::unique_ptr<KitFile> file, SoundType suggested)
{
    DecoderRequest request;
    request.suggested = suggested;
    request.mode = sound.mode;
    request.info = sound.hasInfo ? &sound.info : nullptr;
    request.outputRate = sys.sampleRate;
    request.sound = &sound;
    std::unique_ptr<Decoder> decoder;
    Result result;
    if (sound.mode & kModeOpenUser)
        result = OpenUserDecoder(sound.info, &sound, decoder);
    else if (sound.mode & kModeOpenRaw)
        result = sound.hasInfo ? OpenRawDecoder(std::move(file), sound.info, decoder) : kErrInvalidParam;
    else
        result = OpenDecoder(std::move(file), request, decoder);
    if (result != kOk)
        return result;
    TakeLayout(sound, *decoder);
    if (sound.channels > 8)
        return kErrUnsupported;
    sound.stream = (sound.mode & kModeCreateStream) != 0 && !(sound.mode & kModeOpenOnly);
    if (sound.mode & kModeOpenOnly)
    {
        sound.decoder = std::move(decoder);
        return kOk;
    }
    if (sound.stream)
    {
        sound.ring.channels = sound.channels;
        sound.ring.capacity = RingCapacity(sys, decoder->rate);
        sound.ring.frames.assign(size_t(sound.ring.capacity) * sound.channels, 0.0f);
        sound.decoder = std::move(decoder);
        sound.loopEnd = sound.lengthFrames ? sound.lengthFrames - 1 : 0;
        // The first buffer is decoded now, so that a play right after creation has data.
        sys.FillStream(sound);
        if (sound.ring.failed)
            return sound.openResult != kOk ? sound.openResult : kErrFileBad;
        return kOk;
    }
    uint64_t frames = 0;
    result = DecodeAll(*decoder, sound.samples, frames);
    if (result != kOk)
        return result;
    sound.lengthFrames = frames;
    sound.loopStart = 0;
    sound.loopEnd = frames - 1;
    return kOk;
}

static SoundImpl* NewSound(SystemImpl& sys, const std::string& name, Mode mode)
{
    SoundImpl* sound = new SoundImpl();
    sound->system = &sys;
    sound->name = name;
    sound->mode = mode;
    return sound;
}

Result SystemImpl::OpenSound(SoundImpl& sound, const char* nameOrData, bool fromLoader)
{
    (void)fromLoader;
    FileHooks hooks = fileHooks;
    if (sound.hasInfo && sound.info.useropen && sound.info.userread)
        hooks = FileHooks{sound.info.useropen, sound.info.userclose, sound.info.userread, sound.info.userseek,
                          sound.info.fileuserdata};
    std::unique_ptr<KitFile> file;
    if (sound.mode & kModeOpenUser)
        return OpenPlayable(*this, sound, nullptr, kSoundTypeUser);
    if (sound.mode & kModeOpenMemory)
    {
        // The kit keeps its own copy: streams and open-only sounds read it long after creation.
        if (sound.memoryCopy.empty())
        {
            if (!nameOrData || !sound.hasInfo || sound.info.length == 0)
                return kErrInvalidParam;
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(nameOrData) + sound.info.fileoffset;
            sound.memoryCopy.assign(bytes, bytes + sound.info.length);
        }
        file = OpenMemoryFile(sound.memoryCopy.data(), sound.memoryCopy.size());
    }
    else
    {
        Result opened = OpenKitFile(hooks, sound.name.c_str(), sound.windowOffset, sound.windowLength, file);
        if (opened != kOk)
            return opened;
    }
    uint8_t head[4] = {};
    uint32_t got = 0;
    uint64_t start = file->Tell();
    file->Read(head, 4, &got);
    if (file->Seek(start) != kOk)
        return kErrFileCouldNotSeek;
    if (!IsBank(head, got))
        return OpenPlayable(*this, sound, std::move(file),
                            sound.hasInfo ? sound.info.suggestedsoundtype : kSoundTypeUnknown);

    // A container: each entry becomes a sub-sound of the same mode.
    std::vector<BankEntry> entries;
    Result result = ReadBankTable(*file, entries);
    if (result != kOk)
        return result;
    sound.type = kSoundTypeBank;
    bool stream = (sound.mode & kModeCreateStream) != 0;
    if (!stream)
    {
        file->Seek(0);
        result = ReadWholeFile(*file, sound.bankBytes);
        if (result != kOk)
            return result;
    }
    for (const BankEntry& entry : entries)
    {
        SoundImpl* sub = NewSound(*this, sound.name, sound.mode & ~kModeNonBlocking);
        sub->parent = &sound;
        sub->hasInfo = sound.hasInfo;
        sub->info = sound.info;
        sound.subsounds.push_back(sub);
        std::unique_ptr<KitFile> part;
        if (stream)
            result = (sound.mode & kModeOpenMemory)
                         ? (part = OpenMemoryFile(sound.memoryCopy.data() + entry.offset, entry.size), kOk)
                         : OpenKitFile(hooks, sound.name.c_str(), sound.windowOffset + entry.offset, entry.size, part);
        else
            part = OpenMemoryFile(sound.bankBytes.data() + entry.offset, entry.size);
        if (result == kOk)
            result = OpenPlayable(*this, *sub, std::move(part), entry.type);
        sub->openResult = result;
        sub->openState = result == kOk ? kOpenStateReady : kOpenStateError;
        if (result != kOk)
            return result;
    }
    return kOk;
}

Result System::createSound(const char* name_or_data, Mode mode, CreateSoundInfo* exinfo, Sound** sound)
{
    SystemImpl* self = Impl(this);
    if (!sound)
        return kErrInvalidParam;
    *sound = nullptr;
    if (exinfo && exinfo->cbsize != int(sizeof(CreateSoundInfo)))
        return kErrInvalidParam;
    if (!name_or_data && !(mode & kModeOpenUser))
        return kErrInvalidParam;
    if ((mode & kModeOpenUser) && (!exinfo || !exinfo->pcmreadcallback))
        return kErrInvalidParam;
    {
        Lock lock(self->lock);
        if (!self->initialised)
            return kErrUninitialized;
    }
    std::string name = (mode & (kModeOpenMemory | kModeOpenUser)) || !name_or_data ? std::string() : std::string(name_or_data);
    SoundImpl* made = NewSound(*self, name, mode);
    if (exinfo)
    {
        made->info = *exinfo;
        made->hasInfo = true;
        made->userdata = exinfo->userdata;
        made->windowOffset = exinfo->fileoffset;
        made->windowLength = exinfo->length;
    }
    if (mode & kModeOpenMemory)
    {
        made->windowOffset = 0;
        made->windowLength = 0;
    }
    if (mode & kModeNonBlocking)
    {
        // The loader thread opens it; a memory sound's bytes are copied so the caller may let go.
        if (mode & kModeOpenMemory)
        {
            if (!exinfo || exinfo->length == 0)
            {
                delete made;
                return kErrInvalidParam;
            }
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name_or_data) + exinfo->fileoffset;
            made->memoryCopy.assign(bytes, bytes + exinfo->length);
        }
        made->openState = kOpenStateLoading;
        {
            Lock lock(self->lock);
            self->sounds.push_back(made);
        }
        {
            std::lock_guard<std::mutex> guard(self->loaderLock);
            self->loaderQueue.push_back(made);
        }
        self->loaderWake.notify_one();
        *sound = made;
        return kOk;
    }
    Result result = self->OpenSound(*made, name_or_data, false);
    if (result != kOk)
    {
        self->DestroySound(made);
        return result;
    }
    Lock lock(self->lock);
    self->sounds.push_back(made);
    auto registerStream = [self](SoundImpl* s) {
        if (s->stream)
        {
            std::lock_guard<std::mutex> guard(self->streamLock);
            self->streams.push_back(s);
        }
    };
    registerStream(made);
    for (SoundImpl* sub : made->subsounds)
        registerStream(sub);
    *sound = made;
    return kOk;
}

Result System::createStream(const char* name_or_data, Mode mode, CreateSoundInfo* exinfo, Sound** sound)
{
    return createSound(name_or_data, mode | kModeCreateStream, exinfo, sound);
}

void SystemImpl::LoaderThreadMain()
{
    for (;;)
    {
        SoundImpl* sound = nullptr;
        {
            std::unique_lock<std::mutex> guard(loaderLock);
            loaderWake.wait(guard, [this] { return loaderStop || !loaderQueue.empty(); });
            if (loaderStop)
                return;
            sound = loaderQueue.front();
            loaderQueue.pop_front();
            loaderCurrent = sound;
        }
        Result result = OpenSound(*sound, nullptr, true);
        sound->openResult = result;
        if (result == kOk)
        {
            std::lock_guard<std::mutex> guard(streamLock);
            if (sound->stream)
                streams.push_back(sound);
            for (SoundImpl* sub : sound->subsounds)
                if (sub->stream)
                    streams.push_back(sub);
        }
        if (sound->hasInfo && sound->info.nonblockcallback)
            sound->info.nonblockcallback(sound, result);
        sound->openState = result == kOk ? kOpenStateReady : kOpenStateError;
        {
            std::lock_guard<std::mutex> guard(loaderLock);
            loaderCurrent = nullptr;
        }
        loaderWake.notify_all();
    }
}

bool SystemImpl::FillStream(SoundImpl& sound, bool wait)
{
    std::unique_lock<std::mutex> fill(sound.fillLock, std::defer_lock);
    if (wait)
        fill.lock();
    else
        fill.try_lock();
    if (!fill.owns_lock() || !sound.decoder)
        return false;
    StreamRing& ring = sound.ring;
    bool worked = false;
    if (sound.seekPending.load())
    {
        uint64_t target = sound.seekTarget;
        Result seek = sound.decoder->Seek(target);
        // Everything buffered before the seek is dropped; the reader does not read while a
        // seek is pending, so the read position may move here.
        ring.read.store(ring.written.load());
        ring.ended = false;
        sound.decodePosition = seek == kOk ? target : 0;
        if (seek != kOk)
            sound.decoder->Seek(0);
        sound.streamLoopsLeft = sound.streamLoopCount.load();
        sound.seekPending = false;
        worked = true;
    }
    for (int rounds = 0; rounds < 64 && !ring.ended && !ring.failed && ring.Free() >= kDecodeChunk; ++rounds)
    {
        // Decoded straight into the ring, up to its end; the next round continues at its start.
        uint64_t at = ring.written.load();
        uint32_t slot = uint32_t(at % ring.capacity);
        uint32_t run = std::min<uint32_t>(kDecodeChunk, ring.capacity - slot);
        uint32_t got = 0;
        Result result = sound.decoder->Read(&ring.frames[size_t(slot) * ring.channels], run, &got);
        ring.written.store(at + got);
        sound.decodePosition += got;
        worked = worked || got > 0;
        if (result == kErrNotReady)
            break; // the data has not arrived: try again on the next pass
        if (result == kErrFileEOF)
        {
            int loops = sound.streamLoopsLeft.load();
            if (sound.loopStream && loops != 0 && sound.decodePosition > 0)
            {
                if (loops > 0)
                    sound.streamLoopsLeft = loops - 1;
                sound.decoder->Seek(sound.loopStart);
                sound.decodePosition = sound.loopStart;
                continue;
            }
            if (!sound.lengthFrames)
                sound.lengthFrames = sound.decodePosition;
            ring.ended = true;
            break;
        }
        if (result != kOk)
        {
            sound.openResult = result;
            ring.failed = true;
            ring.ended = true;
            break;
        }
    }
    return worked;
}

void SystemImpl::StreamThreadMain()
{
    std::unique_lock<std::mutex> guard(streamLock);
    while (!streamStop)
    {
        bool worked = false;
        for (SoundImpl* sound : streams)
            if (sound->streamPlaying)
                worked = FillStream(*sound) || worked;
        if (!worked)
            streamWake.wait_for(guard, std::chrono::milliseconds(5));
    }
}

void SystemImpl::DestroySound(SoundImpl* sound)
{
    for (SoundImpl* sub : sound->subsounds)
        DestroySound(sub);
    sound->subsounds.clear();
    {
        Lock lock(this->lock);
        for (ChannelImpl* channel : std::vector<ChannelImpl*>(playing))
            if (channel->sound == sound)
                channel->EndNow(true);
        // Channels that ended but are not delivered yet forget it too.
        for (const PendingCallback& item : pending)
            if (item.channel->sound == sound)
                item.channel->sound = nullptr;
        sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
    }
    {
        std::lock_guard<std::mutex> guard(streamLock);
        streams.erase(std::remove(streams.begin(), streams.end(), sound), streams.end());
    }
    delete sound;
}

// Sound

Result Sound::release()
{
    SoundImpl* self = Impl(this);
    if (self->parent)
        return kErrInvalidParam; // sub-sounds go with their container
    if (self->openState == kOpenStateLoading)
        return kErrNotReady;
    {
        // The loader may still be finishing the open it reported (the callback runs first).
        std::lock_guard<std::mutex> guard(self->system->loaderLock);
        if (self->system->loaderCurrent == self)
            return kErrNotReady;
    }
    self->system->DestroySound(self);
    return kOk;
}

Result Sound::getSystemObject(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = Impl(this)->system;
    return kOk;
}

Result Sound::getOpenState(OpenState* openstate, unsigned int* percentbuffered, bool* starving, bool* diskbusy)
{
    SoundImpl* self = Impl(this);
    int state = self->openState;
    if (openstate)
        *openstate = OpenState(state);
    if (percentbuffered)
        *percentbuffered = self->stream && self->ring.capacity
                               ? unsigned(uint64_t(self->ring.Available()) * 100 / self->ring.capacity)
                               : (state == kOpenStateReady ? 100u : 0u);
    if (starving)
        *starving = self->stream && self->ring.Available() == 0 && !self->ring.ended;
    if (diskbusy)
        *diskbusy = state == kOpenStateLoading;
    return kOk;
}

#define KIT_SOUND_READY()                                                                          \
    SoundImpl* self = Impl(this);                                                                  \
    if (self->openState == kOpenStateLoading)                                                      \
        return kErrNotReady;                                                                       \
    if (self->openState == kOpenStateError)                                                        \
        return self->openResult != kOk ? self->openResult : kErrFileBad

Result Sound::getNumSubSounds(int* numsubsounds)
{
    KIT_SOUND_READY();
    if (!numsubsounds)
        return kErrInvalidParam;
    *numsubsounds = int(self->subsounds.size());
    return kOk;
}

Result Sound::getSubSound(int index, Sound** subsound)
{
    KIT_SOUND_READY();
    if (!subsound)
        return kErrInvalidParam;
    *subsound = nullptr;
    if (index < 0 || index >= int(self->subsounds.size()))
        return kErrInvalidParam;
    *subsound = self->subsounds[size_t(index)];
    return kOk;
}

Result Sound::getName(char* name, int namelen)
{
    SoundImpl* self = Impl(this);
    if (!name || namelen <= 0)
        return kErrInvalidParam;
    std::strncpy(name, self->name.c_str(), size_t(namelen) - 1);
    name[namelen - 1] = 0;
    return kOk;
}

Result Sound::getLength(unsigned int* length, TimeUnit lengthtype)
{
    KIT_SOUND_READY();
    if (!length)
        return kErrInvalidParam;
    uint64_t frames = self->lengthFrames;
    switch (lengthtype)
    {
    case kTimeUnitPCM: *length = uint32_t(std::min<uint64_t>(frames, 0xFFFFFFFFu)); return kOk;
    case kTimeUnitMs:
        *length = uint32_t(std::min<double>(double(frames) * 1000.0 / self->defaultFrequency, 4294967295.0));
        return kOk;
    case kTimeUnitPCMBytes:
        *length = uint32_t(std::min<uint64_t>(frames * uint64_t(std::max(1, self->bits / 8) * self->channels), 0xFFFFFFFFu));
        return kOk;
    default: return kErrInvalidParam;
    }
}

Result Sound::getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits)
{
    KIT_SOUND_READY();
    if (type)
        *type = self->type;
    if (format)
        *format = self->format;
    if (channels)
        *channels = self->channels;
    if (bits)
        *bits = self->bits;
    return kOk;
}

Result Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    KIT_SOUND_READY();
    if (!Finite(frequency) || !Finite(volume) || !Finite(pan) || frequency <= 0 || volume < 0 || priority < 0 ||
        priority > 256)
        return kErrInvalidParam;
    Lock lock(self->system->lock);
    self->defaultFrequency = frequency;
    self->defaultVolume = volume;
    self->defaultPan = std::clamp(pan, -1.0f, 1.0f);
    self->defaultPriority = priority;
    return kOk;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    KIT_SOUND_READY();
    if (frequency)
        *frequency = self->defaultFrequency;
    if (volume)
        *volume = self->defaultVolume;
    if (pan)
        *pan = self->defaultPan;
    if (priority)
        *priority = self->defaultPriority;
    return kOk;
}

Result Sound::setMode(Mode mode)
{
    KIT_SOUND_READY();
    Lock lock(self->system->lock);
    Mode playBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi | kMode2D | kMode3D | kMode3DHeadRelative |
                    kMode3DWorldRelative;
    self->mode = (self->mode & ~playBits) | (mode & playBits);
    return kOk;
}

Result Sound::getMode(Mode* mode)
{
    KIT_SOUND_READY();
    if (!mode)
        return kErrInvalidParam;
    *mode = self->mode;
    return kOk;
}

Result Sound::setLoopPoints(unsigned int loopstart, TimeUnit loopstarttype, unsigned int loopend, TimeUnit loopendtype)
{
    KIT_SOUND_READY();
    auto toFrames = [self](unsigned int value, TimeUnit unit, uint64_t& out) {
        if (unit == kTimeUnitPCM)
            out = value;
        else if (unit == kTimeUnitMs)
            out = uint64_t(double(value) * self->defaultFrequency / 1000.0);
        else
            return false;
        return true;
    };
    uint64_t start = 0, end = 0;
    if (!toFrames(loopstart, loopstarttype, start) || !toFrames(loopend, loopendtype, end))
        return kErrInvalidParam;
    if (start >= end)
        return kErrInvalidParam;
    Lock lock(self->system->lock);
    // An end beyond the sound is kept at its last frame.
    if (self->lengthFrames)
    {
        end = std::min(end, self->lengthFrames - 1);
        if (start >= end)
            return kErrInvalidParam;
    }
    self->loopStart = start;
    self->loopEnd = end;
    return kOk;
}

Result Sound::getLoopPoints(unsigned int* loopstart, TimeUnit loopstarttype, unsigned int* loopend, TimeUnit loopendtype)
{
    KIT_SOUND_READY();
    auto fromFrames = [self](uint64_t frames, TimeUnit unit) {
        return unit == kTimeUnitMs ? uint32_t(double(frames) * 1000.0 / self->defaultFrequency) : uint32_t(frames);
    };
    if (loopstart)
        *loopstart = fromFrames(self->loopStart, loopstarttype);
    if (loopend)
        *loopend = fromFrames(self->loopEnd, loopendtype);
    return kOk;
}

Result Sound::setLoopCount(int loopcount)
{
    KIT_SOUND_READY();
    if (loopcount < -1)
        return kErrInvalidParam;
    self->loopCount = loopcount;
    return kOk;
}

Result Sound::getLoopCount(int* loopcount)
{
    KIT_SOUND_READY();
    if (!loopcount)
        return kErrInvalidParam;
    *loopcount = self->loopCount;
    return kOk;
}

Result Sound::readData(void* buffer, unsigned int lenbytes, unsigned int* read)
{
    KIT_SOUND_READY();
    if (read)
        *read = 0;
    if (!buffer || self->channels <= 0)
        return kErrInvalidParam;
    uint32_t frameBytes = uint32_t(sizeof(float) * self->channels);
    uint32_t frames = lenbytes / frameBytes;
    uint32_t got = 0;
    Result result;
    if (self->decoder && !self->stream)
        result = self->decoder->Read(static_cast<float*>(buffer), frames, &got);
    else if (self->stream)
    {
        // Reads through the stream's ring, as a channel would; the sound must not be playing.
        if (self->streamChannel)
            return kErrInvalidParam;
        result = kOk;
        StreamRing& ring = self->ring;
        int idle = 0;
        while (got < frames)
        {
            uint32_t available = self->seekPending ? 0 : std::min(ring.Available(), frames - got);
            if (available == 0 && !self->seekPending && !ring.ended)
            {
                // Nothing buffered: the stream's decoder writes straight into the caller's block.
                std::unique_lock<std::mutex> fill(self->fillLock);
                if (ring.Available() == 0 && !self->seekPending)
                {
                    uint32_t direct = 0;
                    Result decoded = self->decoder->Read(static_cast<float*>(buffer) + size_t(got) * self->channels,
                                                         frames - got, &direct);
                    got += direct;
                    self->decodePosition += direct;
                    if (decoded == kErrFileEOF)
                        ring.ended = true;
                    else if (decoded == kErrNotReady && direct == 0 && ++idle > 20000)
                    {
                        result = kErrNotReady;
                        break;
                    }
                    else if (decoded != kOk && decoded != kErrNotReady)
                    {
                        self->openResult = decoded;
                        ring.failed = true;
                        ring.ended = true;
                    }
                    continue;
                }
            }
            if (available == 0)
            {
                if (ring.ended && !self->seekPending)
                {
                    result = ring.failed ? self->openResult : kErrFileEOF;
                    break;
                }
                if (self->system->FillStream(*self))
                    idle = 0;
                else if (++idle > 20000)
                {
                    result = kErrNotReady; // the data does not come
                    break;
                }
                else if (idle > 100)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                else
                    std::this_thread::yield(); // the stream thread may be filling it
                continue;
            }
            uint64_t at = ring.read.load();
            float* out = static_cast<float*>(buffer) + size_t(got) * self->channels;
            for (uint32_t done = 0; done < available;)
            {
                uint32_t slot = uint32_t((at + done) % ring.capacity);
                uint32_t run = std::min(available - done, ring.capacity - slot);
                std::memcpy(out + size_t(done) * self->channels, &ring.frames[size_t(slot) * self->channels],
                            size_t(run) * frameBytes);
                done += run;
            }
            ring.read.store(at + available);
            got += available;
        }
    }
    else
    {
        uint64_t at = self->decodePosition;
        got = uint32_t(std::min<uint64_t>(frames, self->lengthFrames - std::min(at, self->lengthFrames)));
        std::memcpy(buffer, self->samples.data() + size_t(at) * self->channels, size_t(got) * frameBytes);
        self->decodePosition += got;
        result = got == frames ? kOk : kErrFileEOF;
    }
    if (read)
        *read = got * frameBytes;
    if (result == kErrFileEOF && got > 0)
        return kOk;
    return result;
}

Result Sound::seekData(unsigned int pcm)
{
    KIT_SOUND_READY();
    if (self->stream)
    {
        if (self->lengthFrames && pcm >= self->lengthFrames)
            return kErrInvalidPosition;
        self->seekTarget = pcm;
        self->seekPending = true;
        return kOk;
    }
    if (self->decoder)
        return self->decoder->Seek(pcm);
    if (pcm > self->lengthFrames)
        return kErrInvalidPosition;
    self->decodePosition = pcm;
    return kOk;
}

Result Sound::setUserData(void* userdata)
{
    Impl(this)->userdata = userdata;
    return kOk;
}

Result Sound::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userdata;
    return kOk;
}
} // namespace Velta::SoundKit
