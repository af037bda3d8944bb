#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Scenes/LoadRecordQueue.h"
#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Objects/Scenes/PreloadManagerOperation.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// A load whose background stage reads objects on the loading thread and hands them to the
// main thread through two lock-free queues: textures whose upload to the graphics device still
// runs (adopted once their fence has passed) and the other objects to adopt. The main thread
// adopts them a budget of milliseconds per frame while the background stage still runs.
// Once the loading thread knows how many objects the load brings, the main thread makes room
// for them in the instance-id map at the start of its next time-sliced step, inside that
// step's budget, so that the adoptions do not pay for the map's growth.
class LoadOperation : public PreloadManagerOperation
{
public:
    struct UploadRecord
    {
        TextureUploadFence fence;
        std::int32_t instanceId;
    };

    static constexpr std::size_t kUploadQueueFirstBlockBytes = 32 * 1024;
    static constexpr std::size_t kAdoptionQueueFirstBlockBytes = 4 * 1024;

    explicit LoadOperation(const char* debugName = "");

    bool IntegrateTimeSliced(int budgetMs) override;
    basic_string GetDebugName() const override { return m_DebugName; }

    // Loading thread: queue an object read for adoption on the main thread.
    void QueueUpload(const TextureUploadFence& fence, std::int32_t instanceId);
    void QueueAdoption(std::int32_t instanceId);
    // Loading thread, once, before queuing the first object: the load will hand `count`
    // objects to the main thread. Prepares the buckets the instance-id map will need for them.
    void AnnounceObjectCount(std::size_t count);
    bool HasObjectsToAdopt() const
    {
        return !m_UploadQueue.IsEmpty() || !m_AdoptionQueue.IsEmpty();
    }

protected:
    ~LoadOperation() override;

    // Main thread, once both sides are done with the queues.
    void ReleaseQueues();
    // Main thread, once the load's objects are in the instance-id map.
    void ReleaseMapRoom();

    dynamic_array<std::int32_t> m_InstanceIds;

private:
    enum class AdoptResult
    {
        kQueueEmpty,
        kAdopted,
        kWaitForFence,
        kManagerBusy,
    };

    void MakeRoomForAnnouncedObjects();
    AdoptResult AdoptNextUpload();
    AdoptResult AdoptNextObject();

    LoadRecordQueue<UploadRecord> m_UploadQueue;
    LoadRecordQueue<std::int32_t> m_AdoptionQueue;
    basic_string m_DebugName;
    // Written by the loading thread before it publishes the count, then the main thread's.
    InstanceIdMap::PreparedBuckets m_PreparedBuckets;
    std::atomic<std::size_t> m_AnnouncedObjects{0};
    // The room this load holds in the instance-id map (main thread).
    std::size_t m_MapRoom = 0;
};
