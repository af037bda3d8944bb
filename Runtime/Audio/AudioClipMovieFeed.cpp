// Clips fed by a movie's audio: the movie queues 16-bit mono PCM at 22050 Hz and the kit's
// stream thread takes it, block by block, through the clip's PCM read callback.
#include "Runtime/Audio/AudioClip.h"

#include "Platform/SoundKit/SoundKitTypes.h"
#include "Runtime/Audio/AudioDataStream.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <cstring>
#include <mutex>

using namespace Velta::SoundKit;

namespace
{
constexpr int kMovieFrequency = 22050;
constexpr std::int32_t kTypeRaw = 16;

// Guards the queued data of every movie-fed clip.
std::mutex& AudioQueueMutex()
{
    static std::mutex mutex;
    return mutex;
}

void LogNotFed(const AudioClip& clip, const char* function)
{
    ErrorStringObject(FormatString("Trying to call %s on non-legacy AudioClip!", function), clip.GetInstanceID());
}

Result MoviePCMRead(Sound* sound, void* data, unsigned int size)
{
    AudioClip* clip = AudioClipOfSound(sound);
    if (clip == nullptr)
        return kErrFileNotFound;
    if (clip->GetLegacyData() == nullptr)
    {
        LogNotFed(*clip, "static Result AudioClip::moviepcmread(Sound *, void *, unsigned int)");
        return kErrNotReady;
    }
    // Not yet queued: the kit asks again and plays silence meanwhile.
    return clip->GetQueuedAudioData(data, size) ? kOk : kErrNotReady;
}
} // namespace

void AudioClip::SetMovie(MoviePlayback* movie)
{
    if (!m_Legacy)
        m_Legacy = std::make_unique<AudioClipLegacyData>();
    m_Legacy->movie = movie;
    if (movie == nullptr)
        return;
    ReleaseSound();
    m_Legacy->dataStream.reset();
    m_Frequency = kMovieFrequency;
    m_Channels = 1;
    m_BitsPerSample = 16;
    m_Legacy->soundType = kTypeRaw;
    m_Legacy->loadState = 3;
    if (!IsAudioDisabledForProcess())
        CreateSound();
}

void AudioClip::QueueMovieAudio(const void* data, std::size_t size)
{
    if (!m_Legacy || data == nullptr || size == 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::lock_guard<std::mutex> lock(AudioQueueMutex());
    m_Legacy->queuedData.insert(m_Legacy->queuedData.end(), bytes, bytes + size);
}

bool AudioClip::GetQueuedAudioData(void* buffer, std::size_t size)
{
    if (IsAudioDisabledForProcess())
        return false;
    if (!m_Legacy)
    {
        LogNotFed(*this, "bool AudioClip::GetQueuedAudioData(void **, unsigned int)");
        return false;
    }
    std::lock_guard<std::mutex> lock(AudioQueueMutex());
    std::vector<std::uint8_t>& queued = m_Legacy->queuedData;
    if (queued.size() < size)
        return false;
    std::memcpy(buffer, queued.data(), size);
    queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(size));
    return true;
}

bool AudioClip::CreateMovieSound()
{
    AudioManager* manager = GetAudioManagerPointer();
    SoundManager* sounds = manager && !manager->IsAudioDisabled() ? manager->GetSoundManager() : nullptr;
    if (sounds == nullptr)
        return false;
    const Mode mode = kModeLoopOff | kMode3D | kModeSoftware | kModeCreateStream | kModeOpenUser | kModeIgnoreTags;
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = 0xFFFFFFFF;
    info.numchannels = 1;
    info.defaultfrequency = kMovieFrequency;
    info.format = kFormatPCM16;
    info.decodebuffersize = 4096;
    info.pcmreadcallback = &MoviePCMRead;
    SoundHandle::Instance* instance = nullptr;
    if (!CheckAudioKitResult(CreateKitSoundInstance(instance, "", mode, this, 0, 0, &info), "Runtime/Audio/AudioClip",
                             __LINE__, "CreateKitSoundInstance(instance, \"\", mode, this, 0, 0, &info)"))
        return false;
    m_Sound = sounds->IntegrateKitSound(instance, m_Resource, 0, -1, SoundHandle::kLoadStateLoadingContainer);
    manager->AddLoadedClip(*this);
    return !m_Sound.IsNull();
}
