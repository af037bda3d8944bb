#include "Runtime/Audio/sound/SoundChannelInstance.h"

#include "Platform/SoundKit/Channel.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Web/Crc32.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace Velta::SoundKit;

namespace
{
std::uint32_t TagOf(const char* typeText)
{
    return Crc32Final(Crc32Update(Crc32Initial(), typeText, std::strlen(typeText)));
}

constexpr DelayType kReplayedDelays[] = {kDelayDSPClockStart, kDelayDSPClockEnd,
                                         kDelayDSPClockPause};
} // namespace

const std::uint32_t SoundChannelInstance::UserData::kTag =
    TagOf("static const char *SoundUserDataGeneric::GetUserDataString() [T = "
          "SoundChannelInstance]");

SoundChannel::SoundChannel(SoundChannelInstance* instance)
    : m_Instance(instance ? instance->GetSharedData() : nullptr)
{
}

SoundChannel SoundChannel::Create(const SoundHandle& handle, bool paused)
{
    AssertSoundMainThread("static SoundChannel SoundChannel::Create(SoundHandle, bool)");
    void* memory = VELTA_MALLOC_ALIGNED(kMemAudio, sizeof(SoundChannelInstance), 16);
    return SoundChannel(new (memory) SoundChannelInstance(handle, paused));
}

SoundChannelInstance* SoundChannel::operator->() const
{
    AssertSoundMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return Get();
}

void DestroySoundChannelInstance(SoundChannelInstance* instance)
{
    instance->~SoundChannelInstance();
    VELTA_FREE(kMemAudio, instance);
}

void SoundChannelInstance::ParameterBuffer::Mark(std::uint32_t flag, bool bound)
{
    if (bound)
    {
        dirty &= ~flag;
        return;
    }
    dirty |= flag | kSomeParameterWaits;
}

void SoundChannelInstance::ParameterBuffer::Apply(Channel* channel)
{
    if ((dirty & kSomeParameterWaits) == 0 || channel == nullptr)
        return;
    dirty &= ~kSomeParameterWaits;
    auto take = [this](std::uint32_t flag) {
        const bool waiting = (dirty & flag) != 0;
        dirty &= ~flag;
        return waiting;
    };
    if (take(kMute))
        AUDIO_KIT_CHECK(channel->setMute(mute));
    if (take(kLoop))
        channel->setMode(loop ? kModeLoopNormal : kModeLoopOff);
    if (take(kPositionPCM))
        AUDIO_KIT_CHECK(channel->setPosition(positionPCM, kTimeUnitPCM));
    if (take(kChannelGroup))
        AUDIO_KIT_CHECK(channel->setChannelGroup(channelGroup));
    if (take(kPriority))
        AUDIO_KIT_CHECK(channel->setPriority(priority));
    if (take(kReverb))
        AUDIO_KIT_CHECK(channel->setReverbProperties(&reverb));
    for (DelayType type : kReplayedDelays)
        if (take(kDelayHighFirst << type))
        {
            dirty &= ~(kDelayLowFirst << type);
            AUDIO_KIT_CHECK(channel->setDelay(type, delayHigh[type], delayLow[type]));
        }
    if (take(kPan))
        AUDIO_KIT_CHECK(channel->setPan(pan));
    if (take(kPosition))
    {
        dirty &= ~kVelocity;
        AUDIO_KIT_CHECK(channel->set3DAttributes(&position, &velocity));
    }
    if (take(kConeOrientation))
        AUDIO_KIT_CHECK(channel->set3DConeOrientation(&coneOrientation));
    if (take(kDopplerLevel))
        AUDIO_KIT_CHECK(channel->set3DDopplerLevel(dopplerLevel));
    if (take(kMinDistance) | take(kMaxDistance))
        AUDIO_KIT_CHECK(channel->set3DMinMaxDistance(minDistance, maxDistance));
    if (take(kPanLevel))
        AUDIO_KIT_CHECK(channel->set3DPanLevel(panLevel));
    if (take(kSpread))
        AUDIO_KIT_CHECK(channel->set3DSpread(spread));
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_SoundNode(this), m_WaitingNode(this), m_ManagerNode(this), m_Paused(paused),
      m_SoundHandle(handle),
      m_SharedData(WeakPtr<SoundChannelInstance>::SharedData::Create(kMemAudio, this))
{
    m_UserData.object = this;
    if (SoundManager* manager = GetSoundManager())
        manager->AddChannel(*this);
}

SoundChannelInstance::~SoundChannelInstance()
{
    if (AudioSource* owner = m_Owner)
    {
        m_Owner = nullptr;
        owner->OnChannelEnded(*this);
    }
    m_SoundNode.Unlink();
    m_WaitingNode.Unlink();
    m_ManagerNode.Unlink();
    m_SharedData->ClearTarget();
    m_SharedData->Release();
    m_SharedData = nullptr;
}

int SoundChannelInstance::set3DAttributes(const Vector3* position, const Vector3* velocity)
{
    AssertSoundMainThread("Result SoundChannelInstance::set3DAttributes(const Vector *, "
                          "const Vector *)");
    if (position)
    {
        m_Parameters.position = *position;
        m_Parameters.Mark(ParameterBuffer::kPosition, IsBound());
    }
    if (velocity)
    {
        m_Parameters.velocity = *velocity;
        m_Parameters.Mark(ParameterBuffer::kVelocity, IsBound());
    }
    if (!IsBound())
        return kOk;
    // A place that is not finite is the caller's to report; the kit keeps the last valid one.
    const Result result = m_KitChannel->set3DAttributes(position, velocity);
    if (result != kErrInvalidParam)
        AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::set3DDopplerLevel(float level)
{
    AssertSoundMainThread("Result SoundChannelInstance::set3DDopplerLevel(float)");
    m_Parameters.dopplerLevel = level;
    m_Parameters.Mark(ParameterBuffer::kDopplerLevel, IsBound());
    return IsBound() ? m_KitChannel->set3DDopplerLevel(level) : kOk;
}

int SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    AssertSoundMainThread("Result SoundChannelInstance::set3DMinMaxDistance(float, float)");
    m_Parameters.minDistance = minDistance;
    m_Parameters.maxDistance = maxDistance;
    m_Parameters.Mark(ParameterBuffer::kMinDistance | ParameterBuffer::kMaxDistance, IsBound());
    if (!IsBound())
        return kOk;
    const float low = std::max(minDistance, 0.0f);
    const Result result = m_KitChannel->set3DMinMaxDistance(low, std::max(maxDistance, low));
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::set3DPanLevel(float level)
{
    AssertSoundMainThread("Result SoundChannelInstance::set3DPanLevel(float)");
    m_Parameters.panLevel = level;
    m_Parameters.Mark(ParameterBuffer::kPanLevel, IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->set3DPanLevel(std::clamp(level, 0.0f, 1.0f));
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::set3DConeOrientation(const Vector3* orientation)
{
    AssertSoundMainThread("Result SoundChannelInstance::set3DConeOrientation(Vector3 *)");
    if (orientation == nullptr)
        return kErrInvalidParam;
    m_Parameters.coneOrientation = *orientation;
    m_Parameters.Mark(ParameterBuffer::kConeOrientation, IsBound());
    if (!IsBound())
        return kOk;
    Vector3 sent = *orientation;
    const Result result = m_KitChannel->set3DConeOrientation(&sent);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::get3DConeOrientation(Vector3* orientation) const
{
    if (orientation == nullptr)
        return kErrInvalidParam;
    *orientation = m_Parameters.coneOrientation;
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->get3DConeOrientation(orientation);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::set3DSpread(float spread)
{
    AssertSoundMainThread("Result SoundChannelInstance::set3DSpread(float)");
    m_Parameters.spread = spread;
    m_Parameters.Mark(ParameterBuffer::kSpread, IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->set3DSpread(std::clamp(spread, 0.0f, 360.0f));
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::setChannelGroup(ChannelGroup* group)
{
    AssertSoundMainThread("Result SoundChannelInstance::setChannelGroup(ChannelGroup *)");
    m_Parameters.channelGroup = group;
    m_Parameters.Mark(ParameterBuffer::kChannelGroup, IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->setChannelGroup(group);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::setDelay(DelayType type, std::uint32_t high, std::uint32_t low)
{
    AssertSoundMainThread("Result SoundChannelInstance::setDelay(DelayType, unsigned "
                          "int, unsigned int)");
    if (type < 0 || type > kDelayDSPClockPause)
        return kErrInvalidParam;
    m_Parameters.delayHigh[type] = high;
    m_Parameters.delayLow[type] = low;
    m_Parameters.Mark((ParameterBuffer::kDelayHighFirst | ParameterBuffer::kDelayLowFirst) << type,
                      IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->setDelay(type, high, low);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::getDelay(DelayType type, std::uint32_t* high, std::uint32_t* low) const
{
    if (type < 0 || type > kDelayDSPClockPause)
        return kErrInvalidParam;
    if (high)
        *high = m_Parameters.delayHigh[type];
    if (low)
        *low = m_Parameters.delayLow[type];
    return kOk;
}

int SoundChannelInstance::setMute(bool mute)
{
    AssertSoundMainThread("Result SoundChannelInstance::setMute(bool)");
    m_Parameters.mute = mute;
    m_Parameters.Mark(ParameterBuffer::kMute, IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->setMute(mute);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::setPan(float pan)
{
    AssertSoundMainThread("Result SoundChannelInstance::setPan(float)");
    m_Parameters.pan = pan;
    m_Parameters.Mark(ParameterBuffer::kPan, IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->setPan(pan);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::setPriority(int priority)
{
    AssertSoundMainThread("Result SoundChannelInstance::setPriority(int)");
    m_Parameters.priority = priority;
    m_Parameters.Mark(ParameterBuffer::kPriority, IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->setPriority(priority);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::setReverbProperties(const ReverbChannelProperties* properties)
{
    AssertSoundMainThread("Result SoundChannelInstance::setReverbProperties(const "
                          "ReverbChannelProperties *)");
    if (properties)
        m_Parameters.reverb = *properties;
    m_Parameters.Mark(ParameterBuffer::kReverb, IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->setReverbProperties(properties);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::getReverbProperties(ReverbChannelProperties* properties) const
{
    if (properties == nullptr)
        return kOk;
    *properties = m_Parameters.reverb;
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->getReverbProperties(properties);
    AUDIO_KIT_CHECK(result);
    return result;
}

int SoundChannelInstance::isPlaying(bool* playing) const
{
    if (playing)
        *playing = false;
    if (!IsBound())
        return kOk;
    return m_KitChannel->isPlaying(playing);
}

int SoundChannelInstance::isVirtual(bool* isVirtual) const
{
    if (isVirtual)
        *isVirtual = true;
    if (!IsBound())
        return kOk;
    return m_KitChannel->isVirtual(isVirtual);
}

int SoundChannelInstance::SetPositionPCM(std::uint32_t samples)
{
    AssertSoundMainThread("Result SoundChannelInstance::SetPositionPCM(unsigned int)");
    m_Parameters.positionPCM = samples;
    if (!IsBound())
    {
        m_Parameters.Mark(ParameterBuffer::kPositionPCM, false);
        return kOk;
    }
    const Result result = m_KitChannel->setPosition(samples, kTimeUnitPCM);
    if (result == kErrNotReady)
        m_Parameters.Mark(ParameterBuffer::kPositionPCM, false);
    else
    {
        m_Parameters.dirty &= ~ParameterBuffer::kPositionPCM;
        AUDIO_KIT_CHECK(result);
    }
    return kOk;
}

int SoundChannelInstance::SetLoop(bool loop)
{
    AssertSoundMainThread("Result SoundChannelInstance::SetLoop(bool)");
    m_Parameters.loop = loop;
    m_Parameters.Mark(ParameterBuffer::kLoop, IsBound());
    if (!IsBound())
        return kOk;
    const Result result = m_KitChannel->setMode(loop ? kModeLoopNormal : kModeLoopOff);
    AUDIO_KIT_CHECK(result);
    return result;
}

void SoundChannelInstance::UpdateVolume()
{
    if (IsBound())
        AUDIO_KIT_CHECK(m_KitChannel->setVolume(
            m_IsOneShot ? m_SourceVolume * m_OneShotVolumeScale : m_SourceVolume));
}

void SoundChannelInstance::UpdatePitch()
{
    if (IsBound())
        AUDIO_KIT_CHECK(m_KitChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    if (IsBound())
        AUDIO_KIT_CHECK(m_KitChannel->setPaused(m_Paused));
}

void SoundChannelInstance::SetKitChannel(Channel* channel)
{
    AssertSoundMainThread("void SoundChannelInstance::SetKitChannel(Channel *)");
    m_KitChannel = channel;
    if (channel == nullptr)
        return;
    AUDIO_KIT_CHECK(channel->setUserData(&m_UserData));
    AUDIO_KIT_CHECK(channel->setCallback(&KitChannelCallback));
    AUDIO_KIT_CHECK(channel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (!IsBound())
        return;
    m_Parameters.Apply(m_KitChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::Stop()
{
    AssertSoundMainThread("void SoundChannelInstance::Stop()");
    if (IsWaiting())
    {
        if (AudioSource* owner = m_Owner)
        {
            m_Owner = nullptr;
            owner->OnChannelEnded(*this);
        }
        m_Stopped = true;
    }
    // The kit reports the end from inside the call; the callback destroys this instance.
    if (IsBound())
        AUDIO_KIT_CHECK(m_KitChannel->stop());
}

void SoundChannelInstance::Update()
{
    if (IsBound() && (m_Parameters.dirty & ParameterBuffer::kPositionPCM) != 0 &&
        m_KitChannel->setPosition(m_Parameters.positionPCM, kTimeUnitPCM) == kOk)
        m_Parameters.dirty &= ~ParameterBuffer::kPositionPCM;
}

Result SoundChannelInstance::KitChannelCallback(Channel* channel, ChannelCallbackType type,
                                                 void* /*data1*/, void* /*data2*/)
{
    void* data = nullptr;
    if (channel == nullptr || !AUDIO_KIT_CHECK(channel->getUserData(&data)) || data == nullptr)
        return kOk;
    const auto* userData = static_cast<const UserData*>(data);
    if (userData->tag != UserData::kTag || userData->object == nullptr)
        return kOk;
    SoundChannelInstance* instance = userData->object;
    if (type != kChannelCallbackEnd)
        return kOk;
    AUDIO_KIT_CHECK(channel->setUserData(nullptr));
    instance->m_KitChannel = nullptr;
    // A stream that has played out gives its kit sound back; the clip opens a new one for its
    // next play.
    const SoundHandle::Instance* sound = instance->m_SoundHandle.Get();
    if (sound && (sound->m_Mode & kModeCreateStream) != 0 && sound->m_Resource.m_Size != 0)
    {
        InstanceIdMap* map = GetInstanceIdMap();
        Object* clip = map && sound->m_ClipInstanceId != 0 ? map->Find(sound->m_ClipInstanceId)
                                                           : nullptr;
        if (clip && clip->IsDerivedFrom(SampleClip::s_TypeRecord) &&
            static_cast<SampleClip*>(clip)->m_Sound == instance->m_SoundHandle)
            static_cast<SampleClip*>(clip)->m_Sound.Release();
    }
    DestroySoundChannelInstance(instance);
    return kOk;
}
