#pragma once

#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Audio/sound/SoundHandle.h"

#include <cstdint>

class SampleClip;
class SoundChannelInstance;
struct StreamedResource;

// The registry of every kit sound the engine plays: it opens sounds from clips' resources,
// follows their non-blocking opens, shares loaded ones, and releases a kit sound only once
// the kit has finished opening it (a disposed sound waits in the disposal queue until then).
// Made by the audio manager with the kit system and destroyed before the kit closes.
class SoundManager
{
public:
    SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
    ~SoundManager();

    // A sound of the resource's data; a loaded shareable sound of the same resource,
    // sub-sound and mode is reused unless forceNew. Empty when the kit cannot open it.
    SoundHandle GetHandle(const StreamedResource& resource, std::int32_t subsoundIndex,
                          std::uint32_t mode, std::uint32_t flags, const SampleClip* clip,
                          bool forceNew);
    // Enters an instance made by CreateKitSoundInstance into the manager's lists.
    SoundHandle IntegrateKitSound(SoundHandle::Instance* instance,
                                   const StreamedResource& resource, std::uint32_t flags,
                                   std::int32_t subsoundIndex, SoundHandle::LoadState state);
    // Enters an instance the loading thread made for the clip's resource, as GetHandle would.
    SoundHandle IntegrateClipSound(SoundHandle::Instance* instance, const SampleClip& clip,
                                   std::uint32_t flags);
    void DisposeSound(SoundHandle::Instance* instance);
    // Every playback joins the manager's list at its construction.
    void AddChannel(SoundChannelInstance& channel);

    // Once a frame: the pending instances' opens, then the disposal queue.
    void Update();
    // Blocks until the disposal queue is empty.
    void FlushDisposedSounds();
    // Disposes every sound of the clip's resource and waits for them to go.
    void UnloadClip(const SampleClip& clip);

    struct InstanceCounts
    {
        std::size_t pending, loaded, disposed;
    };
    InstanceCounts CountInstances() const
    {
        return {m_PendingInstances.Count(), m_LoadedInstances.Count(), m_DisposedInstances.Count()};
    }

private:
    void UpdateChannels();
    void UpdatePendingInstances();
    void StartWaitingChannels(SoundHandle::Instance& instance);
    void UpdateDisposedInstances();

    AudioRegistry<SoundChannelInstance> m_Channels;
    AudioRegistry<SoundHandle::Instance> m_PendingInstances;
    AudioRegistry<SoundHandle::Instance> m_LoadedInstances;
    AudioRegistry<SoundHandle::Instance> m_DisposedInstances;
};

// The sound manager of the running kit; null while audio is off.
SoundManager* GetSoundManager();

// Makes an instance and opens its kit sound (the container) from name, relative to the data
// folder, in no list of the manager. The kit's result; out is null on failure.
int CreateKitSoundInstance(SoundHandle::Instance*& out, const char* name, std::uint32_t mode,
                            const SampleClip* clip, std::uint32_t length, std::uint32_t offset,
                            Velta::SoundKit::CreateSoundInfo* info);
// Frees an instance of CreateKitSoundInstance that no list holds: through the disposal queue
// of the running sound manager, or at once when there is none (the kit then has gone).
void DiscardKitSoundInstance(SoundHandle::Instance* instance);
