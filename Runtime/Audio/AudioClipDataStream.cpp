// Clips fed from a download: the kit reads the data stream's bytes through file callbacks,
// as far as they have arrived.
#include "Runtime/Audio/AudioClip.h"

#include "Platform/SoundKit/SoundKitTypes.h"
#include "Runtime/Audio/AudioDataStream.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using namespace Velta::SoundKit;

AudioClipLegacyData::AudioClipLegacyData() = default;
AudioClipLegacyData::~AudioClipLegacyData() = default;

namespace
{
// Audio type values of the script enumeration.
constexpr std::int32_t kTypeIT = 10, kTypeMOD = 12, kTypeMPEG = 13, kTypeOgg = 14, kTypeRaw = 16, kTypeS3M = 17,
                       kTypeWAV = 20, kTypeXM = 21;

bool IsTrackerType(std::int32_t type)
{
    return type == kTypeIT || type == kTypeMOD || type == kTypeS3M || type == kTypeXM;
}

class StreamLock
{
public:
    explicit StreamLock(AudioDataStream& stream) : m_Stream(stream) { m_Stream.Lock(); }
    ~StreamLock() { m_Stream.Unlock(); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

private:
    AudioDataStream& m_Stream;
};

struct StreamCursor
{
    std::uint32_t position;
    AudioDataStream* stream;
    std::uint32_t size;
};

Result StreamOpen(const char*, int, unsigned int* fileSize, void** handle, void** userData)
{
    auto* stream = static_cast<AudioDataStream*>(userData ? *userData : nullptr);
    if (stream == nullptr)
        return kErrInvalidParam;
    StreamLock lock(*stream);
    if (stream->GetReceivedLength() == 0)
        return kErrNotReady;
    *fileSize = stream->GetTotalLength();
    *handle = new StreamCursor{0, stream, stream->GetTotalLength()};
    return kOk;
}

Result StreamClose(void* handle, void*)
{
    if (handle == nullptr)
        return kErrInvalidParam;
    delete static_cast<StreamCursor*>(handle);
    return kOk;
}

Result StreamRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    auto& cursor = *static_cast<StreamCursor*>(handle);
    StreamLock lock(*cursor.stream);
    const std::uint32_t received = cursor.stream->GetReceivedLength();
    if (cursor.position > received)
        return kErrNotReady;
    // Data that is still on its way is not the file's end: the kit asks again later and plays
    // silence meanwhile.
    if (received - cursor.position < size && !cursor.stream->IsFinished() && received < cursor.size)
    {
        if (bytesRead != nullptr)
            *bytesRead = 0;
        return kErrNotReady;
    }
    const std::uint32_t copied = std::min<std::uint32_t>(received - cursor.position, size);
    if (copied > 0)
        std::memcpy(buffer, cursor.stream->GetData() + cursor.position, copied);
    cursor.position += copied;
    if (bytesRead != nullptr)
        *bytesRead = copied;
    return copied < size ? kErrFileEOF : kOk;
}

Result StreamSeek(void* handle, unsigned int position, void*)
{
    auto& cursor = *static_cast<StreamCursor*>(handle);
    StreamLock lock(*cursor.stream);
    if (position > cursor.stream->GetReceivedLength() || position > cursor.stream->GetTotalLength())
        return kErrFileCouldNotSeek;
    cursor.position = position;
    return kOk;
}
} // namespace

std::int32_t AudioTypeFromURL(const char* url)
{
    if (url == nullptr)
        return 0;
    // The extension of the URL's path: a query or fragment after it is not part of it.
    std::string path(url);
    path = path.substr(0, path.find_first_of("?#"));
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return 0;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const struct
    {
        const char* extension;
        std::int32_t type;
    } kTypes[] = {{"ogg", kTypeOgg}, {"mp2", kTypeMPEG}, {"mp3", kTypeMPEG}, {"wav", kTypeWAV},
                  {"it", kTypeIT},   {"xm", kTypeXM},    {"s3m", kTypeS3M},  {"mod", kTypeMOD}};
    for (const auto& entry : kTypes)
        if (extension == entry.extension)
            return entry.type;
    return 0;
}

bool IsStreamableAudioURL(const char* url)
{
    const std::int32_t type = AudioTypeFromURL(url);
    return type != 0 && type != kTypeMPEG;
}

bool AudioClip::InitStream(std::unique_ptr<AudioDataStream> stream, const char* url, std::int32_t type,
                           bool streamed, bool compressed)
{
    ReleaseSound();
    if (!m_Legacy)
        m_Legacy = std::make_unique<AudioClipLegacyData>();
    if (type == 0)
        type = AudioTypeFromURL(url);
    if (type == 0)
    {
        ErrorStringObject(FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                                       url ? url : ""),
                          GetInstanceID());
        return false;
    }
    if (streamed && IsTrackerType(type))
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                          "downloaded before they can play.",
                          GetInstanceID());
        return false;
    }
    m_Legacy->dataStream = std::move(stream);
    m_Legacy->soundType = type;
    m_Legacy->streamMode = streamed;
    m_Legacy->compressed = compressed;
    if (!IsAudioDisabledForProcess())
        CreateSound();
    return true;
}

bool AudioClip::CreateDataStreamSound()
{
    AudioManager* manager = GetAudioManagerPointer();
    SoundManager* sounds = manager && !manager->IsAudioDisabled() ? manager->GetSoundManager() : nullptr;
    if (sounds == nullptr)
        return false;
    const std::int32_t type = m_Legacy->soundType;
    Mode mode = kModeLoopOff | kMode3D | kModeSoftware | (type == kTypeMPEG ? kModeMpegSearch : kModeIgnoreTags);
    mode |= m_Legacy->streamMode ? kModeCreateStream
                                 : (m_Legacy->compressed ? kModeCreateCompressedSample : kModeCreateSample);
    if (type == kTypeRaw)
        mode |= kModeOpenRaw;
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.format = kFormatPCM16;
    info.decodebuffersize = 4096; // 16 KiB of 16-bit stereo frames
    info.suggestedsoundtype = static_cast<SoundType>(type);
    info.numchannels = m_Channels;
    info.defaultfrequency = m_Frequency;
    info.useropen = &StreamOpen;
    info.userclose = &StreamClose;
    info.userread = &StreamRead;
    info.userseek = &StreamSeek;
    info.fileuserdata = m_Legacy->dataStream.get();
    SoundHandle::Instance* instance = nullptr;
    if (CreateKitSoundInstance(instance, GetName(), mode, this, 0, 0, &info) != kOk)
        return false;
    m_Sound = sounds->IntegrateKitSound(instance, m_Resource, 0, -1, SoundHandle::kLoadStateLoadingContainer);
    manager->AddLoadedClip(*this);
    return !m_Sound.IsNull();
}
