#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Storage/Containers/WeakPtr.h"

#include <cstdint>

// A weak, counted handle to a sound instance of the sound manager. The instance lives while
// handles or its channels refer to it; when the last handle of a loaded (or failed) instance
// goes, the instance is queued for disposal. An empty handle, or one whose instance was
// disposed, reads null.
class SoundHandle
{
public:
    class Instance;

    enum LoadState : std::int32_t
    {
        kLoadStateNone = 0,
        kLoadStateLoadingContainer = 1,
        kLoadStateLoadingSubsound = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4,
    };

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other) = default;
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    void Release() { *this = SoundHandle(); }
    Instance* Get() const { return m_Instance.Get(); }
    Instance* operator->() const;
    bool IsNull() const { return Get() == nullptr; }
    LoadState GetLoadState() const;
    // A playback of the sound; empty when the sound failed or the kit refused to play it.
    SoundChannel CreateChannel(bool paused);

    bool operator==(const SoundHandle& other) const { return Get() == other.Get(); }

private:
    WeakPtr<Instance> m_Instance;
};
