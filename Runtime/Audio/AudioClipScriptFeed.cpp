// Clips made by script code: the kit reads their samples from the clip's script object, on
// its stream and mixer threads, through the PCM reader and set-position callbacks.
#include "Runtime/Audio/AudioClipScriptFeed.h"

#include "Runtime/Audio/AudioClip.h"

#include "Platform/Quenix/Object.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/SoundKitTypes.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioScriptThread.h"
#include "Runtime/Audio/ScriptCallbackTable.h"
#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingObjectHandle.h"

#include <cstring>
#include <mutex>

using namespace Velta::SoundKit;

// The clip whose sound this is, found under the object map's lock (kit threads ask); null
// when the sound carries no instance or its clip is gone.
AudioClip* AudioClipOfSound(Sound* sound)
{
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != kOk || userData == nullptr)
        return nullptr;
    const std::int32_t clipId = static_cast<SoundHandle::Instance*>(userData)->m_ClipInstanceId;
    LockObjectMap();
    Object* object = GetInstanceIdMap() ? GetInstanceIdMap()->Find(clipId) : nullptr;
    UnlockObjectMap();
    return object != nullptr && object->IsDerivedFrom(AudioClip::s_TypeRecord) ? static_cast<AudioClip*>(object)
                                                                               : nullptr;
}

namespace
{
// Logs that a fed clip's callback reached a clip that is not fed; true when it is fed.
bool IsScriptFed(const AudioClip& clip, const char* function)
{
    if (clip.GetLegacyData() != nullptr && clip.GetLegacyData()->userCreated)
        return true;
    ErrorStringObject(FormatString("Trying to call %s on non-legacy AudioClip!", function), clip.GetInstanceID());
    return false;
}

Result ScriptPCMReadCallback(Sound* sound, void* data, unsigned int size)
{
    AudioClip* clip = AudioClipOfSound(sound);
    return clip != nullptr && ReadScriptFedSamples(*clip, data, size) ? kOk : kErrFileEOF;
}

Result ScriptPCMSetPositionCallback(Sound* sound, int, unsigned int position, TimeUnit)
{
    AudioClip* clip = AudioClipOfSound(sound);
    if (clip == nullptr)
        return kErrFileCouldNotSeek;
    if (!IsScriptFed(*clip, "static Result AudioClip::ScriptPCMSetPositionCallback(Sound *, int, unsigned int, "
                            "TimeUnit)"))
        return kErrFileCouldNotSeek;
    AudioScriptThreadScope thread("Audio Stream");
    ScriptingObject* target = clip->GetScriptHandle().Resolve();
    const ScriptingMethod* method = GetScriptCallbackTable().pcmSetPositionCallback;
    if (target == nullptr || method == nullptr)
        return kOk;
    ManagedInvocation call = ManagedInvocation::ForTargetAndMethod(target, method);
    call.AddInt(static_cast<std::int32_t>(position));
    call.SetInstanceId(clip->GetInstanceID());
    ScriptingObjectPtr exception;
    call.InvokeChecked(&exception);
    return kOk;
}
} // namespace

bool ReadScriptFedSamples(AudioClip& clip, void* data, unsigned int size)
{
    AudioManager* manager = GetAudioManagerPointer();
    if (manager == nullptr)
        return false;
    if (!IsScriptFed(clip, "static Result AudioClip::ScriptPCMReadCallback(Sound *, void *, unsigned int)"))
        return false;
    AudioScriptThreadScope thread("Audio Stream");
    AudioScriptBuffers& buffers = manager->GetScriptBuffers();
    std::lock_guard<std::mutex> guard(buffers.ReaderLock());
    const std::int32_t count = static_cast<std::int32_t>(size / sizeof(float));
    ScriptingObjectPtr array = buffers.GetReaderBuffer(count);
    ScriptingObject* target = clip.GetScriptHandle().Resolve();
    const ScriptingMethod* method = GetScriptCallbackTable().pcmReaderCallback;
    if (array == nullptr || target == nullptr || method == nullptr || count == 0)
        return true;
    ManagedInvocation call = ManagedInvocation::ForTargetAndMethod(target, method);
    call.AddArgumentTag7(array.Get());
    call.SetInstanceId(clip.GetInstanceID());
    ScriptingObjectPtr exception;
    call.InvokeChecked(&exception);
    if (exception == nullptr)
        std::memcpy(data, ScriptingArrayElementAddress(array.Get(), 0), sizeof(float) * std::size_t(count));
    return true;
}

bool AudioClip::InitScriptFed(std::uint32_t lengthSamples, bool stream)
{
    ReleaseSound();
    if (!m_Legacy)
        m_Legacy = std::make_unique<AudioClipLegacyData>();
    m_Legacy->userCreated = true;
    m_Legacy->lengthSamples = lengthSamples;
    m_Legacy->streamMode = stream;
    m_Length = m_Frequency > 0 ? static_cast<float>(lengthSamples) / static_cast<float>(m_Frequency) : 0;
    return IsAudioDisabledForProcess() || CreateSound();
}

bool AudioClip::CreateScriptFedSound()
{
    AudioManager* manager = GetAudioManagerPointer();
    SoundManager* sounds = manager && !manager->IsAudioDisabled() ? manager->GetSoundManager() : nullptr;
    if (sounds == nullptr || m_Channels <= 0 || m_Frequency <= 0)
        return false;
    const Mode mode = kModeLoopNormal | kMode3D | kModeSoftware | kModeOpenUser |
                      (m_Legacy->streamMode ? kModeCreateStream : kModeCreateSample);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(m_Channels) * 4u * m_Legacy->lengthSamples;
    info.numchannels = m_Channels;
    info.defaultfrequency = m_Frequency;
    info.format = kFormatPCMFloat;
    info.pcmreadcallback = &ScriptPCMReadCallback;
    info.pcmsetposcallback = &ScriptPCMSetPositionCallback;
    SoundHandle::Instance* instance = nullptr;
    if (!CheckAudioKitResult(CreateKitSoundInstance(instance, GetName(), mode, this, 0, 0, &info),
                             "Runtime/Audio/AudioClip", __LINE__,
                             "GetSoundManager()->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, this)"))
        return false;
    m_Sound = sounds->IntegrateKitSound(instance, m_Resource, 0, -1, SoundHandle::kLoadStateLoadingContainer);
    manager->AddLoadedClip(*this);
    return !m_Sound.IsNull();
}
