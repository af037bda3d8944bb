#include "Runtime/Objects/Scenes/LoadOperation.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/PersistentManager.h"

namespace
{
bool IsBelowBudget(std::uint64_t start, int budgetMs)
{
    return MonotonicNanoseconds() - start < static_cast<std::uint64_t>(budgetMs) * 1000000ull;
}
} // namespace

LoadOperation::LoadOperation(const char* debugName)
    : m_InstanceIds(kMemSerialization), m_UploadQueue(kUploadQueueFirstBlockBytes),
      m_AdoptionQueue(kAdoptionQueueFirstBlockBytes),
      m_DebugName(basic_string::FromCStringWithLabel(debugName, kMemSerialization))
{
}

LoadOperation::~LoadOperation()
{
    ReleaseMapRoom();
}

void LoadOperation::AnnounceObjectCount(std::size_t count)
{
    if (count == 0)
        return;
    m_PreparedBuckets = PrepareInstanceIdMapBuckets(count);
    m_AnnouncedObjects.store(count, std::memory_order_release);
}

void LoadOperation::MakeRoomForAnnouncedObjects()
{
    const std::size_t count = m_AnnouncedObjects.exchange(0, std::memory_order_acquire);
    if (count == 0)
        return;
    ReserveInstanceIdMapRoom(count, &m_PreparedBuckets);
    m_MapRoom += count;
    // Unused when the map had room enough already.
    m_PreparedBuckets = InstanceIdMap::PreparedBuckets();
}

void LoadOperation::ReleaseMapRoom()
{
    if (m_MapRoom == 0)
        return;
    ReleaseInstanceIdMapRoom(m_MapRoom);
    m_MapRoom = 0;
}

void LoadOperation::QueueUpload(const TextureUploadFence& fence, std::int32_t instanceId)
{
    m_UploadQueue.Push(UploadRecord{fence, instanceId});
}

void LoadOperation::QueueAdoption(std::int32_t instanceId)
{
    m_AdoptionQueue.Push(instanceId);
}

void LoadOperation::ReleaseQueues()
{
    m_UploadQueue.ReleaseBlocks();
    m_AdoptionQueue.ReleaseBlocks();
}

LoadOperation::AdoptResult LoadOperation::AdoptNextUpload()
{
    UploadRecord record{};
    if (!m_UploadQueue.Peek(record))
        return AdoptResult::kQueueEmpty;
    if (!HasUploadFencePassed(record.fence))
        return AdoptResult::kWaitForFence;
    PersistentManager& manager = GetPersistentManager();
    if (!manager.TryIntegrationLock())
        return AdoptResult::kManagerBusy;
    manager.AdoptThreadLoadedObject(record.instanceId);
    m_UploadQueue.Pop();
    return AdoptResult::kAdopted;
}

LoadOperation::AdoptResult LoadOperation::AdoptNextObject()
{
    std::int32_t instanceId = 0;
    if (!m_AdoptionQueue.Peek(instanceId))
        return AdoptResult::kQueueEmpty;
    PersistentManager& manager = GetPersistentManager();
    if (!manager.TryIntegrationLock())
        return AdoptResult::kManagerBusy;
    manager.AdoptThreadLoadedObject(instanceId);
    m_AdoptionQueue.Pop();
    return AdoptResult::kAdopted;
}

bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    const std::uint64_t start = TimeSliceStart();
    MakeRoomForAnnouncedObjects();
    if (HasObjectsToAdopt())
    {
        AdoptResult result = AdoptResult::kAdopted;
        while (result == AdoptResult::kAdopted && IsBelowBudget(start, budgetMs))
            result = AdoptNextUpload();
        // A texture still uploading holds back only the textures behind it; a busy manager
        // ends this frame's adoption.
        if (result == AdoptResult::kManagerBusy)
            return false;
        result = AdoptResult::kAdopted;
        while (result == AdoptResult::kAdopted && IsBelowBudget(start, budgetMs))
            result = AdoptNextObject();
    }
    return !HasObjectsToAdopt() && !IsProceduralLoadingBusy();
}
