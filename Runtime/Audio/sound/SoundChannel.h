#pragma once

#include "Runtime/Storage/Containers/WeakPtr.h"

class SoundChannelInstance;
class SoundHandle;

// A weak pointer to one playback of a sound; it never destroys the playback, which ends itself
// when the kit reports the end of its channel. An ended or empty channel reads null.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);

    // A new playback of the sound, waiting for a kit channel until one is bound.
    static SoundChannel Create(const SoundHandle& handle, bool paused);

    SoundChannelInstance* Get() const { return m_Instance.Get(); }
    SoundChannelInstance* operator->() const;
    bool IsNull() const { return Get() == nullptr; }
    void Release() { m_Instance = WeakPtr<SoundChannelInstance>(); }

private:
    WeakPtr<SoundChannelInstance> m_Instance;
};
