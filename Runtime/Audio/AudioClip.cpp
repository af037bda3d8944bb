#include "Runtime/Audio/AudioClip.h"

#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Files/FileUtilities.h"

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
    ReleaseSound();
    SampleClip::ReleaseBeforeDestroy();
}

bool AudioClip::LoadSound()
{
    if (m_KitSound)
        return true;
    AudioManager* manager = GetAudioManagerPointer();
    System* system = manager && !manager->IsAudioDisabled() ? manager->GetKitSystem() : nullptr;
    if (system == nullptr || m_Resource.m_Source.empty())
        return false;
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.fileoffset = static_cast<unsigned int>(m_Resource.m_Offset);
    info.length = static_cast<unsigned int>(m_Resource.m_Size);
    const Mode mode = kMode3D | kModeLoopOff |
                      (m_LoadType == kStreaming ? kModeCreateStream : kModeCreateSample);
    // The resource path is relative to the data folder, the file system's current directory.
    const basic_string path = FileSystemAbsolutePath(m_Resource.m_Source);
    Result result = system->createSound(path.c_str(), mode, &info, &m_KitSound);
    if (result == kOk)
        result = SelectSubSound();
    if (result != kOk)
    {
        ErrorStringObject(FormatString("Error loading the audio data of the clip \"%s\" from "
                                       "\"%s\": %s",
                                       GetName(), m_Resource.m_Source.c_str(), ResultText(result)),
                          GetInstanceID());
        if (m_KitSound)
            m_KitSound->release();
        m_KitSound = nullptr;
        m_PlayableSound = nullptr;
        return false;
    }
    manager->AddLoadedClip(*this);
    return true;
}

// A container of encoded sounds plays through its sub-sound "m_SubsoundIndex"; any other
// sound plays itself.
Result AudioClip::SelectSubSound()
{
    int count = 0;
    Result result = m_KitSound->getNumSubSounds(&count);
    if (result != kOk || count == 0)
    {
        m_PlayableSound = m_KitSound;
        return result;
    }
    if (m_SubsoundIndex < 0 || m_SubsoundIndex >= count)
        return kErrInvalidParam;
    return m_KitSound->getSubSound(m_SubsoundIndex, &m_PlayableSound);
}

void AudioClip::ReleaseSound()
{
    if (m_KitSound)
        AUDIO_KIT_CHECK(m_KitSound->release());
    m_KitSound = nullptr;
    m_PlayableSound = nullptr;
    m_LoadedNode.Unlink();
}

Channel* AudioClip::CreateChannel(bool paused)
{
    if (!LoadSound())
        return nullptr;
    Channel* channel = nullptr;
    System* system = GetAudioManagerPointer()->GetKitSystem();
    if (!AUDIO_KIT_CHECK(system->playSound(kChannelFree, m_PlayableSound, paused, &channel)))
        return nullptr;
    return channel;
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
