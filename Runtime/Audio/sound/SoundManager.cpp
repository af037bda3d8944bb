#include "Runtime/Audio/sound/SoundManager.h"

#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundChannelInstance.h"
#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Files/FileUtilities.h"

#include <new>

using namespace Velta::SoundKit;

namespace
{
constexpr std::int32_t kCompressionWithEncoderDelay = 7;
constexpr unsigned int kEncoderDelayFrames = 2112;

System* KitSystem()
{
    AudioManager* manager = GetAudioManagerPointer();
    return manager ? manager->GetKitSystem() : nullptr;
}

SoundHandle::Instance* NewInstance(std::uint32_t mode, const SampleClip* clip)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemAudio, sizeof(SoundHandle::Instance), 16);
    return new (memory) SoundHandle::Instance(mode, clip ? clip->GetInstanceID() : 0);
}

void DeleteInstance(SoundHandle::Instance* instance)
{
    instance->~Instance();
    VELTA_FREE(kMemAudio, instance);
}

bool IsSettled(const SoundHandle::Instance& instance)
{
    return instance.m_LoadState == SoundHandle::kLoadStateLoaded ||
           instance.m_LoadState == SoundHandle::kLoadStateFailed;
}

// The loop of data whose encoder put a delay before the first sample: from after the delay
// to the clip's length.
void SetEncoderDelayLoop(SoundHandle::Instance& instance, const SampleClip* clip)
{
    Sound* sound = instance.m_FSB ? instance.m_FSB : instance.m_Sound;
    if (sound == nullptr || clip == nullptr || clip->m_CompressionFormat != kCompressionWithEncoderDelay)
        return;
    const float end = clip->m_Length * float(clip->m_Frequency) + float(kEncoderDelayFrames);
    AUDIO_KIT_CHECK(sound->setLoopPoints(kEncoderDelayFrames, kTimeUnitPCM,
                                         static_cast<unsigned int>(end), kTimeUnitPCM));
}
} // namespace

SoundManager* GetSoundManager()
{
    AssertSoundMainThread("SoundManager *GetSoundManager()");
    AudioManager* manager = GetAudioManagerPointer();
    return manager ? manager->GetSoundManager() : nullptr;
}

int CreateKitSoundInstance(SoundHandle::Instance*& out, const char* name, std::uint32_t mode,
                            const SampleClip* clip, std::uint32_t length, std::uint32_t offset,
                            CreateSoundInfo* info)
{
    System* system = KitSystem();
    if (system == nullptr)
        return kErrUninitialized;
    CreateSoundInfo local{};
    local.cbsize = sizeof(local);
    local.length = length;
    local.fileoffset = offset;
    if ((mode & kModeNonBlocking) == 0)
        local.suggestedsoundtype = kSoundTypeBank;
    CreateSoundInfo* used = info ? info : &local;
    SoundHandle::Instance* instance = NewInstance(mode, clip);
    instance->m_LoadState = (mode & kModeNonBlocking) ? SoundHandle::kLoadStateLoadingContainer
                                                      : SoundHandle::kLoadStateLoadingSubsound;
    used->userdata = instance;
    // Resource paths are relative to the data folder, the file system's current directory.
    const bool inMemory = (mode & (kModeOpenMemory | kModeOpenUser)) != 0;
    const basic_string path = inMemory || name == nullptr ? basic_string()
                                                          : FileSystemAbsolutePath(basic_string(name));
    const char* opened = inMemory || name == nullptr ? name : path.c_str();
    Sound* sound = nullptr;
    Result result = system->createSound(opened, mode, used, &sound);
    if (result == kErrFormat && info == nullptr)
    {
        local.suggestedsoundtype = kSoundTypeUnknown;
        result = system->createSound(opened, mode, used, &sound);
    }
    if (result != kOk)
    {
        ErrorStringObject(FormatString("Error: Cannot create a sound kit sound instance for resource "
                                       "%s, (%s)",
                                       name ? name : "", ResultText(result)),
                          clip ? clip->GetInstanceID() : 0);
        DeleteInstance(instance);
        out = nullptr;
        return result;
    }
    instance->m_FSB = sound;
    out = instance;
    return kOk;
}

void DiscardKitSoundInstance(SoundHandle::Instance* instance)
{
    if (instance == nullptr)
        return;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
    {
        DeleteInstance(instance);
        return;
    }
    const StreamedResource none;
    manager->IntegrateKitSound(instance, none, 0, 0, SoundHandle::kLoadStateLoadingContainer);
    manager->DisposeSound(instance);
}

SoundManager::~SoundManager()
{
    System* system = KitSystem();
    while (!m_PendingInstances.IsEmpty() && system != nullptr)
    {
        Update();
        system->update();
    }
    m_LoadedInstances.ForEach([this](SoundHandle::Instance& instance) { DisposeSound(&instance); });
    FlushDisposedSounds();
    m_Channels.Clear();
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, std::int32_t subsoundIndex,
                                    std::uint32_t mode, std::uint32_t flags,
                                    const SampleClip* clip, bool forceNew)
{
    AssertSoundMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, "
                          "Mode, UInt32, SampleClip *, bool)");
    if (!forceNew)
    {
        SoundHandle::Instance* shared = nullptr;
        m_LoadedInstances.ForEach([&](SoundHandle::Instance& instance) {
            if (shared == nullptr && StreamedResource::Equals(instance.m_Resource, resource) &&
                instance.m_SubsoundIndex == subsoundIndex && instance.m_Mode == mode &&
                (instance.m_Flags & SoundHandle::Instance::kShareable) != 0)
                shared = &instance;
        });
        if (shared != nullptr)
            return SoundHandle(shared);
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateKitSoundInstance(instance, resource.m_Source.c_str(), mode, clip,
                                static_cast<std::uint32_t>(resource.m_Size),
                                static_cast<std::uint32_t>(resource.m_Offset), nullptr) != kOk)
        return SoundHandle();
    SoundHandle handle = IntegrateKitSound(instance, resource, flags, subsoundIndex,
                                            SoundHandle::kLoadStateLoadingContainer);
    SetEncoderDelayLoop(*instance, clip);
    return handle;
}

SoundHandle SoundManager::IntegrateClipSound(SoundHandle::Instance* instance,
                                             const SampleClip& clip, std::uint32_t flags)
{
    SoundHandle handle = IntegrateKitSound(instance, clip.m_Resource, flags, clip.m_SubsoundIndex,
                                           SoundHandle::kLoadStateLoadingContainer);
    SetEncoderDelayLoop(*instance, &clip);
    return handle;
}

SoundHandle SoundManager::IntegrateKitSound(SoundHandle::Instance* instance,
                                             const StreamedResource& resource, std::uint32_t flags,
                                             std::int32_t subsoundIndex,
                                             SoundHandle::LoadState state)
{
    AssertSoundMainThread("SoundHandle SoundManager::IntegrateKitSound(SoundHandle::Instance *, "
                          "const StreamedResource &, UInt32, int, SoundHandle::LoadState)");
    instance->m_SubsoundIndex = subsoundIndex;
    if (state == SoundHandle::kLoadStateLoadingContainer && (instance->m_Mode & kModeNonBlocking) == 0)
    {
        instance->SelectSubSound();
        state = SoundHandle::kLoadStateLoaded;
    }
    instance->m_Flags = flags;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    if (instance->m_Sound)
        AUDIO_KIT_CHECK(instance->m_Sound->setUserData(instance));
    if (state == SoundHandle::kLoadStateLoaded)
        m_LoadedInstances.Add(instance->m_ListNode);
    else
        m_PendingInstances.Add(instance->m_ListNode);
    return SoundHandle(instance);
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    AssertSoundMainThread("void SoundManager::DisposeSound(SoundHandle::Instance *)");
    if (instance->m_Disposed)
        return;
    m_DisposedInstances.Add(instance->m_ListNode);
    instance->m_Disposed = true;
}

void SoundManager::AddChannel(SoundChannelInstance& channel)
{
    m_Channels.Add(channel.m_ManagerNode);
}

void SoundManager::Update()
{
    AssertSoundMainThread("void SoundManager::Update()");
    UpdateChannels();
    UpdatePendingInstances();
    UpdateDisposedInstances();
}

void SoundManager::UpdateChannels()
{
    m_Channels.ForEach([](SoundChannelInstance& channel) { channel.Update(); });
}

// A sound that has become ready starts the playbacks that waited for it; when every one of
// them was stopped meanwhile, nobody wants the sound any more.
void SoundManager::StartWaitingChannels(SoundHandle::Instance& instance)
{
    bool attempted = false;
    instance.m_WaitingChannels.ForEach([&](SoundChannelInstance& channel) {
        if (channel.m_Stopped)
        {
            channel.m_WaitingNode.Unlink();
            DestroySoundChannelInstance(&channel);
            return;
        }
        attempted = true;
        if (instance.StartChannel(channel) == kOk)
            channel.m_WaitingNode.Unlink();
    });
    if (attempted)
        m_LoadedInstances.Add(instance.m_ListNode);
    else
        DisposeSound(&instance);
}

void SoundManager::UpdatePendingInstances()
{
    m_PendingInstances.ForEach([this](SoundHandle::Instance& instance) {
        instance.UpdateLoadState();
        if (instance.m_LoadState == SoundHandle::kLoadStateLoaded &&
            !instance.m_WaitingChannels.IsEmpty())
            StartWaitingChannels(instance);
        else if (instance.m_LoadState == SoundHandle::kLoadStateLoaded)
            m_LoadedInstances.Add(instance.m_ListNode);
        else if (instance.m_LoadState == SoundHandle::kLoadStateFailed)
            DisposeSound(&instance);
    });
}

void SoundManager::UpdateDisposedInstances()
{
    m_DisposedInstances.ForEach([](SoundHandle::Instance& instance) {
        if (IsSettled(instance))
            DeleteInstance(&instance);
        else
            instance.UpdateLoadState();
    });
}

void SoundManager::FlushDisposedSounds()
{
    AssertSoundMainThread("void SoundManager::FlushDisposedSounds()");
    System* system = KitSystem();
    // The kit's update runs only while something still opens, so that an output mixed on
    // demand gets no extra block from a flush that had nothing to wait for.
    for (Update(); !m_DisposedInstances.IsEmpty(); Update())
    {
        if (system != nullptr)
            system->update();
        ThreadSleepSeconds(0.01);
    }
}

void SoundManager::UnloadClip(const SampleClip& clip)
{
    AssertSoundMainThread("void SoundManager::UnloadClip(SampleClip *)");
    auto disposeOfClip = [&clip](SoundHandle::Instance& instance) {
        if (StreamedResource::Equals(instance.m_Resource, clip.m_Resource))
            instance.Dispose();
    };
    m_PendingInstances.ForEach(disposeOfClip);
    m_LoadedInstances.ForEach(disposeOfClip);
    FlushDisposedSounds();
}
