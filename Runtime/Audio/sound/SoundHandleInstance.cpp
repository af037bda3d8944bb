#include "Runtime/Audio/sound/SoundHandleInstance.h"

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/PPtr.h"

using namespace Velta::SoundKit;

#define AudioWarningObject(message, instanceId) VELTA_LOG_ENTRY(message, kLogFlagWarning, instanceId)

SoundHandle::Instance::Instance(std::uint32_t mode, std::int32_t clipInstanceId)
    : m_ListNode(this), m_Mode(mode), m_ClipInstanceId(clipInstanceId),
      m_SharedData(WeakPtr<Instance>::SharedData::Create(kMemAudio, this))
{
}

SoundHandle::Instance::~Instance()
{
    // A bound channel ends inside its stop (the kit's end callback destroys it); a waiting one
    // is marked stopped and destroyed here. Bounded: each pass removes the head or stops it.
    for (std::size_t passes = 0; !m_Channels.IsEmpty() && passes < 2 * m_Channels.Count() + 2;)
    {
        SoundChannelInstance* channel = m_Channels.Oldest();
        if (channel->m_Stopped || channel->GetKitChannel() == nullptr)
        {
            if (!channel->m_Stopped)
                channel->Stop();
            DestroySoundChannelInstance(channel);
            continue;
        }
        channel->Stop();
        ++passes;
    }
    m_Channels.Clear();
    DropSharedData();
    LeaveSiblingRing();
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

void SoundHandle::Instance::InsertSiblingBefore(Instance& sibling)
{
    sibling.LeaveSiblingRing();
    sibling.m_NextSibling = this;
    sibling.m_PrevSibling = m_PrevSibling;
    m_PrevSibling->m_NextSibling = &sibling;
    m_PrevSibling = &sibling;
}

void SoundHandle::Instance::LeaveSiblingRing()
{
    m_PrevSibling->m_NextSibling = m_NextSibling;
    m_NextSibling->m_PrevSibling = m_PrevSibling;
    m_NextSibling = m_PrevSibling = this;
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

int SoundHandle::Instance::StartChannel(SoundChannelInstance& channel)
{
    AudioManager* manager = GetAudioManagerPointer();
    System* system = manager ? manager->GetKitSystem() : nullptr;
    if (system == nullptr)
        return kErrUninitialized;
    Channel* kitChannel = nullptr;
    const Result result = system->playSound(kChannelFree, m_Sound, true, &kitChannel);
    if (result == kOk && kitChannel != nullptr)
    {
        channel.SetKitChannel(kitChannel);
        return kOk;
    }
    if (result == kErrChannelAlloc)
        AudioWarningObject("Ran out of virtual channels. Sound will not be played.",
                           m_ClipInstanceId);
    else if (result == kErrNotReady)
        AudioWarningObject(FormatString("Streaming system overload -- deferring playback. Sound kit "
                                        "error: %s",
                                        ResultText(result)),
                           m_ClipInstanceId);
    else
        ErrorStringObject(FormatString("Sound could not be played. Sound kit error: %s",
                                       ResultText(result)),
                          m_ClipInstanceId);
    return result == kOk ? kErrInternal : result;
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    AssertSoundMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    if ((m_Flags & kOneChannelPerInstance) != 0 && !m_Channels.IsEmpty())
        return CreateSiblingChannel(handle, paused);
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance& instance = *channel.Get();
    if (m_LoadState != kLoadStateLoaded)
    {
        m_WaitingChannels.Add(instance.m_WaitingNode);
        m_Channels.Add(instance.m_SoundNode);
        return channel;
    }
    const int result = StartChannel(instance);
    if (result == kOk || result == kErrNotReady)
    {
        if (result == kErrNotReady)
            m_WaitingChannels.Add(instance.m_WaitingNode);
        m_Channels.Add(instance.m_SoundNode);
        return channel;
    }
    DestroySoundChannelInstance(&instance);
    return SoundChannel();
}

SoundChannel SoundHandle::Instance::CreateSiblingChannel(SoundHandle& handle, bool paused)
{
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();
    const auto* clip = static_cast<const SampleClip*>(
        InstanceIdToObjectOfType(m_ClipInstanceId, SampleClip::s_TypeRecord));
    SoundHandle sibling =
        manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_Flags, clip, true);
    Instance* made = sibling.Get();
    if (made == nullptr)
        return SoundChannel();
    InsertSiblingBefore(*made);
    if (made->m_LoadState == kLoadStateFailed)
    {
        manager->DisposeSound(made);
        return SoundChannel();
    }
    // From here on this instance may be held by its channels alone.
    handle = sibling;
    if (made->m_LoadState == kLoadStateLoaded)
        return made->CreateChannel(handle, paused);
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance& waiting = *channel.Get();
    made->m_WaitingChannels.Add(waiting.m_WaitingNode);
    made->m_Channels.Add(waiting.m_SoundNode);
    return channel;
}

void SoundHandle::Instance::Dispose()
{
    AssertSoundMainThread("void SoundHandle::Instance::Dispose()");
    m_Channels.ForEach([](SoundChannelInstance& channel) { channel.Stop(); });
    DropSharedData();
    LeaveSiblingRing();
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
