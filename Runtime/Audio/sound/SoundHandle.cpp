#include "Runtime/Audio/sound/SoundHandle.h"

#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundMainThread.h"

SoundHandle::SoundHandle(Instance* instance)
    : m_Instance(instance ? instance->GetSharedData() : nullptr)
{
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    AssertSoundMainThread("void SoundHandle::operator=(const SoundHandle &)");
    if (m_Instance.GetSharedData() == other.m_Instance.GetSharedData())
        return *this;
    Instance* previous = Get();
    m_Instance = other.m_Instance;
    if (previous != nullptr)
        previous->ReleaseIfNotReferenced();
    return *this;
}

SoundHandle::~SoundHandle()
{
    Instance* previous = Get();
    if (previous == nullptr)
        return;
    AssertSoundMainThread("SoundHandle::~SoundHandle()");
    m_Instance = WeakPtr<Instance>();
    previous->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::operator->() const
{
    AssertSoundMainThread("SoundHandleAPI *SoundHandle::operator->() const");
    return Get();
}

SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    AssertSoundMainThread("SoundHandle::LoadState SoundHandleAPI::GetLoadState() const");
    const Instance* instance = Get();
    return instance ? instance->m_LoadState : kLoadStateNone;
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    AssertSoundMainThread("SoundChannel SoundHandle::CreateChannel(bool)");
    Instance* instance = Get();
    if (instance == nullptr || instance->m_LoadState == kLoadStateFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}
