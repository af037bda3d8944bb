#pragma once

#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Audio/sound/SoundChannelInstance.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Objects/StreamedResource.h"

#include <cstdint>

// One kit sound of the sound manager: the container opened from a resource (m_FSB) while a
// sub-sound of it is taken, and the sound that channels play (m_Sound).
class SoundHandle::Instance
{
public:
    enum Flags : std::uint32_t
    {
        kShareable = 1,        // GetHandle may hand it to another request for its resource
        kOneChannelPerInstance = 2,
    };

    Instance(std::uint32_t mode, std::int32_t clipInstanceId);
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance();

    // Follows the kit's non-blocking open: container, then sub-sound, then loaded or failed.
    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    // Starts a kit channel for a playback; the kit's result.
    int StartChannel(SoundChannelInstance& channel);
    // Clears every handle to it and queues it for disposal.
    void Dispose();
    // Queues it for disposal when no handle is left and it is not loading.
    void ReleaseIfNotReferenced();

    // Takes sub-sound m_SubsoundIndex of m_FSB as m_Sound, or plays the container itself.
    void SelectSubSound();

    // The ring of instances made from one another so that a one-channel sound (a stream) can
    // play more than once at a time; a lone instance is its own neighbour.
    void InsertSiblingBefore(Instance& sibling);
    void LeaveSiblingRing();
    Instance* m_NextSibling = this;
    Instance* m_PrevSibling = this;

    WeakPtr<Instance>::SharedData* GetSharedData() const { return m_SharedData; }

    AudioRegistryNode<Instance> m_ListNode;
    AudioRegistry<SoundChannelInstance> m_Channels;
    AudioRegistry<SoundChannelInstance> m_WaitingChannels;
    std::int32_t m_SubsoundIndex = -1;
    Velta::SoundKit::Sound* m_FSB = nullptr;
    Velta::SoundKit::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kLoadStateNone;
    std::uint32_t m_Mode = 0;
    std::int32_t m_ClipInstanceId = 0;
    std::uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    bool m_Disposed = false;

private:
    void DropSharedData();
    // A second playback of a one-channel sound: a new instance of the same resource takes it,
    // and the caller's handle moves over to that instance.
    SoundChannel CreateSiblingChannel(SoundHandle& handle, bool paused);

    WeakPtr<Instance>::SharedData* m_SharedData = nullptr;
};
