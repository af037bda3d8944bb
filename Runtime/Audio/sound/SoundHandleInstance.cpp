#include "Runtime/Audio/sound/SoundHandleInstance.h"

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"

using namespace Velta::SoundKit;

#define AudioWarningObject(message, instanceId) VELTA_LOG_ENTRY(message, kLogFlagWarning, instanceId)

SoundHandle::Instance::Instance(std::uint32_t mode, std::int32_t clipInstanceId)
    : m_ListNode(this), m_Mode(mode), m_ClipInstanceId(clipInstanceId),
      m_SharedData(WeakPtr<Instance>::SharedData::Create(kMemAudio, this))
{
}

SoundHandle::Instance::~Instance()
{
    DropSharedData();
    if (m_FSB)
        AUDIO_KIT_CHECK(m_FSB->release());
    else if (m_Sound)
        AUDIO_KIT_CHECK(m_Sound->release());
    m_ListNode.Unlink();
}

void SoundHandle::Instance::DropSharedData()
{
    if (m_SharedData == nullptr)
        return;
    m_SharedData->ClearTarget();
    m_SharedData->Release();
    m_SharedData = nullptr;
}

void SoundHandle::Instance::SelectSubSound()
{
    int count = 0;
    Sound* subsound = nullptr;
    if (AUDIO_KIT_CHECK(m_FSB->getNumSubSounds(&count)) && count > 0 && m_SubsoundIndex >= 0 &&
        m_SubsoundIndex < count && m_FSB->getSubSound(m_SubsoundIndex, &subsound) == kOk)
    {
        m_Sound = subsound;
        return;
    }
    m_Sound = m_FSB;
    m_FSB = nullptr;
}

void SoundHandle::Instance::UpdateLoadState()
{
    AssertSoundMainThread("void SoundHandle::Instance::UpdateLoadState()");
    Sound* opening = m_LoadState == kLoadStateLoadingSubsound   ? m_Sound
                     : m_LoadState == kLoadStateLoadingContainer ? m_FSB
                                                                 : nullptr;
    OpenState state = kOpenStateReady;
    if (opening == nullptr || opening->getOpenState(&state, nullptr, nullptr, nullptr) != kOk)
        return;
    if (state == kOpenStateError)
    {
        m_LoadState = kLoadStateFailed;
        return;
    }
    if (state != kOpenStateReady)
        return;
    if (m_LoadState == kLoadStateLoadingContainer)
    {
        SelectSubSound();
        if (m_FSB != nullptr)
        {
            m_LoadState = kLoadStateLoadingSubsound;
            return;
        }
    }
    AUDIO_KIT_CHECK(m_Sound->setUserData(this));
    m_LoadState = kLoadStateLoaded;
}

Channel* SoundHandle::Instance::CreateChannel(SoundHandle& /*handle*/, bool paused)
{
    AssertSoundMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kLoadStateFailed)
        return nullptr;
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return nullptr;
    }
    AudioManager* manager = GetAudioManagerPointer();
    System* system = manager ? manager->GetKitSystem() : nullptr;
    if (m_LoadState != kLoadStateLoaded || system == nullptr)
        return nullptr;
    Channel* channel = nullptr;
    const Result result = system->playSound(kChannelFree, m_Sound, true, &channel);
    if (result == kOk && channel != nullptr)
    {
        if (!paused)
            AUDIO_KIT_CHECK(channel->setPaused(false));
        return channel;
    }
    if (result == kErrChannelAlloc)
        AudioWarningObject("Ran out of virtual channels. Sound will not be played.",
                            m_ClipInstanceId);
    else if (result == kErrNotReady)
        AudioWarningObject(FormatString("Streaming system overload -- deferring playback. FMOD "
                                         "Error: %s",
                                         ResultText(result)),
                            m_ClipInstanceId);
    else
        ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s",
                                       ResultText(result)),
                          m_ClipInstanceId);
    return nullptr;
}

void SoundHandle::Instance::Dispose()
{
    AssertSoundMainThread("void SoundHandle::Instance::Dispose()");
    DropSharedData();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    AssertSoundMainThread("void SoundHandle::Instance::ReleaseIfNotReferenced()");
    if (m_SharedData == nullptr || m_SharedData->RefCount() != 1)
        return;
    if (m_LoadState != kLoadStateLoaded && m_LoadState != kLoadStateFailed)
        return;
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}
