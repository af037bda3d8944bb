#include "Runtime/Audio/AudioClip.h"

#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/PersistentManager.h"

#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioClip::s_TypeRecord;

AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : SampleClip(label, mode), m_LoadedNode(this)
{
}

using namespace Velta::SoundKit;

void AudioClip::ReleaseBeforeDestroy()
{
    DiscardPreloadedSound();
    ReleaseSound();
    SampleClip::ReleaseBeforeDestroy();
}

namespace
{
SoundManager* RunningSoundManager()
{
    AudioManager* manager = GetAudioManagerPointer();
    return manager && !manager->IsAudioDisabled() ? manager->GetSoundManager() : nullptr;
}

// The clip's compression formats that the kit decodes in hardware where there is any.
bool IsHardwareFormat(std::int32_t format)
{
    return format == 4 || format == 5 || format == 8;
}
} // namespace

std::uint32_t AudioClip::GetMode() const
{
    Mode mode = kModeLoopNormal | kMode3D |
                (IsHardwareFormat(m_CompressionFormat) ? kModeHardware : kModeSoftware);
    if (m_IsTrackerFormat)
    {
        mode |= kModeAccurateTime;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not "
                              "supported and will therefore block the system. Consider changing "
                              "the load type of the AudioClip such that it is loaded when the "
                              "scene is initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= kModeNonBlocking;
    std::int32_t loadType = m_LoadType;
    if (m_Channels <= 2 && loadType == kStreaming && m_Length < 0.5f)
        loadType = kCompressedInMemory;
    else if (m_Channels >= 3 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    if (loadType == kStreaming)
        mode |= kModeCreateStream;
    else if (loadType == kCompressedInMemory)
        mode |= kModeCreateCompressedSample;
    else if (loadType == kDecompressOnLoad)
        mode |= kModeCreateSample;
    return mode;
}

std::uint32_t AudioClip::GetInstanceFlags() const
{
    const bool oneChannel = (GetMode() & kModeCreateStream) != 0 ||
                            (m_IsTrackerFormat && m_LoadType == kCompressedInMemory);
    return oneChannel ? SoundHandle::Instance::kOneChannelPerInstance : 0;
}

void AudioClip::PrepareOnLoadThread()
{
    const AudioManager* manager = GetAudioManagerPointer();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return;
    if (!m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty() ||
        m_PreloadedSound != nullptr)
        return;
    // A failure is logged by the instance's creation; the clip then loads on its first play.
    CreateKitSoundInstance(m_PreloadedSound, m_Resource.m_Source.c_str(), GetMode(), this,
                           static_cast<std::uint32_t>(m_Resource.m_Size),
                           static_cast<std::uint32_t>(m_Resource.m_Offset), nullptr);
}

void AudioClip::ActivateAfterLoad(std::int32_t awakeMode)
{
    SampleClip::ActivateAfterLoad(awakeMode);
    constexpr std::int32_t kLoadedFromDiskBit = 2;
    if ((awakeMode & kLoadedFromDiskBit) != 0)
    {
        IntegratePreloadedSound();
        return;
    }
    if (m_PreloadAudioData && m_LoadType != kStreaming)
        CreateSound();
}

bool AudioClip::IntegratePreloadedSound()
{
    SoundHandle::Instance* preloaded = m_PreloadedSound;
    if (preloaded == nullptr)
        return false;
    SoundManager* sounds = RunningSoundManager();
    if (sounds == nullptr)
    {
        DiscardPreloadedSound();
        return false;
    }
    m_PreloadedSound = nullptr;
    m_Sound.Release();
    m_Sound = sounds->IntegrateClipSound(preloaded, *this, GetInstanceFlags());
    GetAudioManagerPointer()->AddLoadedClip(*this);
    return true;
}

void AudioClip::DiscardPreloadedSound()
{
    DiscardKitSoundInstance(m_PreloadedSound);
    m_PreloadedSound = nullptr;
}

bool AudioClip::LoadSound()
{
    if (!m_Sound.IsNull())
        return true;
    SoundManager* sounds = RunningSoundManager();
    if (sounds == nullptr || m_Resource.m_Source.empty())
        return false;
    m_Sound = sounds->GetHandle(m_Resource, m_SubsoundIndex, GetMode(), GetInstanceFlags(), this,
                                false);
    if (m_Sound.IsNull())
        return false;
    GetAudioManagerPointer()->AddLoadedClip(*this);
    return true;
}

void AudioClip::ReleaseSound()
{
    m_Sound.Release();
    m_LoadedNode.Unlink();
    SoundManager* sounds = nullptr;
    if (AudioManager* manager = GetAudioManagerPointer())
        sounds = manager->GetSoundManager();
    if (sounds != nullptr && !m_Resource.m_Source.empty())
        sounds->UnloadClip(*this);
}

bool AudioClip::UnloadAudioData()
{
    const SoundHandle::LoadState state = m_Sound.GetLoadState();
    if (state != SoundHandle::kLoadStateNone && state != SoundHandle::kLoadStateLoaded &&
        state != SoundHandle::kLoadStateFailed)
        VELTA_LOG_ENTRY("Dynamically unloading a sound that hasn't finished loading yet. If you "
                        "see this message a lot, some scripts may be doing too many dynamic "
                        "load/unload operations which will negatively affect performance.",
                        kLogFlagWarning, GetInstanceID());
    m_Sound.Release();
    m_LoadedNode.Unlink();
    AudioManager* manager = GetAudioManagerPointer();
    if (SoundManager* sounds = manager ? manager->GetSoundManager() : nullptr)
        sounds->UnloadClip(*this);
    return true;
}

void AudioClip::Reload()
{
    m_LoadedNode.Unlink();
    if (IsPersistent())
        GetPersistentManager().ReloadFromDisk(*this);
}

Sound* AudioClip::GetKitSound() const
{
    const SoundHandle::Instance* instance = m_Sound.Get();
    return instance && instance->m_LoadState == SoundHandle::kLoadStateLoaded ? instance->m_Sound
                                                                              : nullptr;
}

AudioClip::~AudioClip() = default;

bool AudioClip::CreateSound()
{
    if (!m_Sound.IsNull())
        return true;
    if (m_Legacy && m_Legacy->userCreated)
        return CreateScriptFedSound();
    bool created = false;
    if (m_Legacy && m_Legacy->dataStream)
        created = CreateDataStreamSound();
    else if (m_Legacy && m_Legacy->movie)
        created = CreateMovieSound();
    else
        return LoadSound();
    if (created)
        m_Legacy->loadState = 0;
    return created;
}

SoundChannel AudioClip::CreateChannel(bool paused)
{
    if (!CreateSound())
        return SoundChannel();
    return m_Sound.CreateChannel(paused);
}

template <class TransferFunction>
void AudioClip::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}

// SampleClip's own transfer is NamedObject's ("m_Name" only).
DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioClip, NamedObject, TransferFields)
