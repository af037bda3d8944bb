#include "Runtime/Textures/Procedural/SubstanceSystem.h"

#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Storage/Cache/CachingManager.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{
SubstanceSystem* g_SubstanceSystem = nullptr;

constexpr unsigned kEngineVersion = 0x10004;
// Command arrays keep their storage between batches up to this many commands.
constexpr std::size_t kKeptCommandCapacity = 32;

void* OnMalloc(std::size_t size, std::size_t alignment)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemSubstance, size, alignment < 16 ? 16 : alignment);
    if (memory == nullptr)
        ErrorString(FormatString("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(size)));
    return memory;
}

void OnFree(void* memory)
{
    if (memory != nullptr)
        VELTA_FREE(kMemSubstance, memory);
}

void OnOutputComputedCallback(SubstanceKitHandle* handle, unsigned outputIndex)
{
    GetSubstanceSystem()->OnOutputComputed(handle, outputIndex);
}

void OnBudgetExceededCallback(SubstanceKitHandle*)
{
    GetSubstanceSystem()->OnBudgetExceeded();
}

void OnInputImageRequested(SubstanceKitHandle*, unsigned inputIndex,
                           const SubstanceKitImageRequest* request)
{
    GetSubstanceSystem()->ApplyTextureInput(inputIndex, *request);
}

void* OnInputImageReleased(void* image)
{
    return image;
}

// Sets the atomic from `from` to `to`, retrying until it succeeds.
void ChangeUntilDone(std::atomic<std::int32_t>& value, std::int32_t from, std::int32_t to)
{
    std::int32_t expected = from;
    while (!value.compare_exchange_strong(expected, to))
        expected = from;
}

bool ChangeOnce(std::atomic<std::int32_t>& value, std::int32_t from, std::int32_t to)
{
    return value.compare_exchange_strong(from, to);
}

void Post(std::vector<SubstanceCommand>& commands, const SubstanceCommand& command)
{
    if (commands.size() == commands.capacity())
        commands.reserve(std::max<std::size_t>(1, commands.capacity() * 2));
    commands.push_back(command);
}

ProceduralMaterial* LiveMaterial(std::int32_t id)
{
    return PPtr<ProceduralMaterial>(id).Get();
}

// A live material that may be queued from the update: a frozen one would raise out of it with
// the result lock held.
ProceduralMaterial* QueueableMaterial(std::int32_t id)
{
    ProceduralMaterial* material = LiveMaterial(id);
    return material != nullptr && !material->GetData().HasFlag(kSubstanceFrozen) ? material : nullptr;
}
} // namespace

SubstanceSystem* GetSubstanceSystem()
{
    return g_SubstanceSystem;
}

SubstanceSystem::SubstanceSystem()
{
    m_WakeSemaphore.Create();
    m_HandshakeSemaphore.Create();
    SubstanceKitContextInit(&m_EngineContext, this, kEngineVersion, 0);
    SubstanceKitContextSetCallback(m_EngineContext, kSubstanceKitCallbackMalloc,
                                   reinterpret_cast<void*>(&OnMalloc));
    SubstanceKitContextSetCallback(m_EngineContext, kSubstanceKitCallbackFree,
                                   reinterpret_cast<void*>(&OnFree));
    SubstanceKitContextSetCallback(m_EngineContext, kSubstanceKitCallbackInputImageLock,
                                   reinterpret_cast<void*>(&OnInputImageRequested));
    SubstanceKitContextSetCallback(m_EngineContext, kSubstanceKitCallbackInputImageUnlock,
                                   reinterpret_cast<void*>(&OnInputImageReleased));
    SubstanceKitContextSetCallback(m_EngineContext, kSubstanceKitCallbackBudgetExceeded,
                                   reinterpret_cast<void*>(&OnBudgetExceededCallback));
    SubstanceKitContextSetCallback(m_EngineContext, kSubstanceKitCallbackOutputComputed,
                                   reinterpret_cast<void*>(&OnOutputComputedCallback));
}

SubstanceSystem::~SubstanceSystem()
{
    SubstanceKitContextRelease(m_EngineContext);
    m_WakeSemaphore.Destroy();
    m_HandshakeSemaphore.Destroy();
}

void SubstanceSystem::Create()
{
    if (g_SubstanceSystem != nullptr)
        return;
    void* memory = VELTA_MALLOC_ALIGNED(kMemSubstance, sizeof(SubstanceSystem), alignof(SubstanceSystem));
    auto* system = new (memory) SubstanceSystem();
    system->m_Worker.SetName("VeltaSubstanceThread");
    system->m_Worker.Run(&SubstanceSystem::WorkerMain, system, 0, -1);
    system->m_Worker.ApplyPriority(EngineThread::kPriorityLowest);
    g_SubstanceSystem = system;
}

void SubstanceSystem::Destroy()
{
    SubstanceSystem* system = g_SubstanceSystem;
    if (system == nullptr)
        return;
    system->m_Worker.RequestQuit();
    system->m_WakeSemaphore.Signal();
    // The worker may wait for a texture input or the result lock: serve it until it leaves.
    while (system->m_Worker.IsRunning())
    {
        system->ServiceTextureInputRequest();
        if (ChangeOnce(system->m_MainWaiting, 1, 0))
            system->m_HandshakeSemaphore.Signal();
        ThreadSleepSeconds(0.001);
    }
    system->m_Worker.WaitForExit(0);
    SubstanceLinkedData::Release(system->m_BudgetOwner.exchange(nullptr));
    {
        std::lock_guard<std::mutex> lock(system->m_HandleUsersMutex);
        system->m_HandleUsers.clear();
    }
    // Whatever never ran goes with its copies and pixels.
    for (std::vector<SubstanceCommand>* commands :
         {&system->m_Incoming, &system->m_WorkerBatch, &system->m_Results})
        for (const SubstanceCommand& command : *commands)
        {
            SubstanceMaterialData::DestroyCopy(command.copy);
            SubstanceKitFree(command.output.pixels);
            if (command.type == kSubstanceReleaseHandle)
                SubstanceKitHandleRelease(command.handle);
        }
    for (SubstanceMaterialData* copy : system->m_LinkList)
        SubstanceMaterialData::DestroyCopy(copy);
    for (auto& [id, outputs] : system->m_ReadyResults)
        for (ReadyOutput& ready : outputs)
            SubstanceKitFree(ready.output.pixels);
    g_SubstanceSystem = nullptr;
    system->~SubstanceSystem();
    VELTA_FREE(kMemSubstance, system);
}

void* SubstanceSystem::WorkerMain(void* userData)
{
    auto* system = static_cast<SubstanceSystem*>(userData);
    while (!system->m_Worker.IsQuitRequested())
    {
        system->m_WakeSemaphore.Wait();
        if (system->m_Worker.IsQuitRequested())
            break;
        system->RunCommands(system->m_WorkerBatch);
        ChangeUntilDone(system->m_WorkerBusy, 1, 0);
    }
    return nullptr;
}

void SubstanceSystem::RunCommands(std::vector<SubstanceCommand>& commands)
{
    for (const SubstanceCommand& command : commands)
    {
        RunCommand(command);
        m_PendingCommands.fetch_sub(1);
    }
    commands.clear();
    if (commands.capacity() > kKeptCommandCapacity)
        std::vector<SubstanceCommand>().swap(commands);
}

void SubstanceSystem::CopyBackCopy(SubstanceMaterialData* copy)
{
    if (ProceduralMaterial* material = LiveMaterial(copy->ownerId))
        SubstanceMaterialData::CopyBack(*material, *copy);
    SubstanceMaterialData::DestroyCopy(copy);
}

void SubstanceSystem::RunCommand(const SubstanceCommand& command)
{
    switch (command.type)
    {
    case kSubstanceAddHandleUser:
    {
        std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
        m_HandleUsers[command.handle].insert(command.materialId);
        break;
    }
    case kSubstanceTrimHandle:
        if (command.copy->linkedData != nullptr)
            SetBudget(*command.copy->linkedData, false, false);
        SubstanceMaterialData::DestroyCopy(command.copy);
        break;
    case kSubstanceReportError: ReportError(command); break;
    case kSubstanceLinkPending: LinkPending(); break;
    case kSubstanceGenerate: GenerateCopy(command.copy); break;
    case kSubstanceQueueTrim:
        if (ProceduralMaterial* material = QueueableMaterial(command.materialId))
            QueueSubstance(*material, true);
        break;
    case kSubstanceAddToLinkList: m_LinkList.push_back(command.copy); break;
    case kSubstanceLinkedCopyBack:
    {
        const std::int32_t owner = command.copy->ownerId;
        CopyBackCopy(command.copy);
        if (ProceduralMaterial* material = QueueableMaterial(owner))
            QueueSubstance(*material, false);
        break;
    }
    case kSubstanceReleaseHandle: SubstanceKitHandleRelease(command.handle); break;
    case kSubstanceCopyBack: CopyBackCopy(command.copy); break;
    case kSubstanceOutput:
        m_ReadyResults[command.materialId].push_back({command.textureId, command.output});
        m_PendingUploads.fetch_add(1);
        break;
    case kSubstanceWaitForFence:
        if (GfxDevice* device = GetGfxDevicePointer())
            device->WaitForCpuFence(command.code);
        m_PendingFences.fetch_sub(1);
        break;
    case kSubstanceNothingProduced:
        if (ProceduralMaterial* material = LiveMaterial(command.materialId))
            material->AddPendingGenerations(-1);
        break;
    default: break;
    }
}

void SubstanceSystem::ReportError(const SubstanceCommand& command) const
{
    const ProceduralMaterial* material = LiveMaterial(command.materialId);
    ErrorStringObject(FormatString("%s Material(%s) Error Code (%u)", command.message,
                                   material != nullptr ? material->GetName() : "INVALID",
                                   unsigned(command.code)),
                      material != nullptr ? command.materialId : 0);
}

void SubstanceSystem::PostIncoming(const SubstanceCommand& command)
{
    m_PendingCommands.fetch_add(1);
    Post(m_Incoming, command);
}

void SubstanceSystem::TakeResultLock()
{
    while (!ChangeOnce(m_ResultLock, 0, 1))
    {
        m_MainWaiting.store(1);
        m_HandshakeSemaphore.Wait();
    }
}

void SubstanceSystem::ReleaseResultLock()
{
    m_ResultLock.store(0);
}

void SubstanceSystem::PostResult(const SubstanceCommand& command)
{
    TakeResultLock();
    m_PendingCommands.fetch_add(1);
    Post(m_Results, command);
    ReleaseResultLock();
}

SubstanceCommand* SubstanceSystem::FindIncoming(std::uint32_t type, std::int32_t ownerId)
{
    for (SubstanceCommand& command : m_Incoming)
        if (command.type == type && command.copy != nullptr && command.copy->ownerId == ownerId)
            return &command;
    return nullptr;
}

SubstanceCommand* SubstanceSystem::FindIncomingTrim(const SubstanceLinkedData* record)
{
    for (SubstanceCommand& command : m_Incoming)
        if (command.type == kSubstanceTrimHandle && command.copy->linkedData == record)
            return &command;
    return nullptr;
}

bool SubstanceSystem::IsBusy() const
{
    return m_PendingCommands.load() > 0 || m_PendingUploads.load() > 0 || m_PendingFences.load() > 0;
}

void SubstanceSystem::Update(bool skipAnimation)
{
    if (m_LinkRequests.exchange(0) > 0)
        PostIncoming(SubstanceCommand{kSubstanceLinkPending});
    if (ChangeOnce(m_ResultLock, 0, 1))
    {
        RunCommands(m_Results);
        ReleaseResultLock();
        if (ChangeOnce(m_MainWaiting, 1, 0))
            m_HandshakeSemaphore.Signal();
    }
    if (!m_Incoming.empty() && ChangeOnce(m_WorkerBusy, 0, 1))
    {
        std::swap(m_Incoming, m_WorkerBatch);
        m_WakeSemaphore.Signal();
    }
    ServiceTextureInputRequest();
    if (!m_WaitingForIdle && !skipAnimation && IsWorldPlaying())
        UpdateAnimatedMaterials();
    const int applied = ApplyReadyResults();
    if (applied > 0 && m_PendingUploads.load() == 0)
    {
        GfxDevice* device = GetGfxDevicePointer();
        m_PendingFences.fetch_add(1);
        SubstanceCommand fence{kSubstanceWaitForFence};
        fence.code = device != nullptr ? device->PlaceCpuFence() : 0;
        PostIncoming(fence);
    }
}

void SubstanceSystem::UpdateAnimatedMaterials()
{
    TimeManager* time = GetTimeManagerInstance();
    const float now = time != nullptr ? time->GetCurTime() : 0.0f;
    for (std::size_t i = 0; i < m_Animated.size();)
    {
        if (ProceduralMaterial* material = LiveMaterial(m_Animated[i]))
        {
            material->UpdateTime(now);
            ++i;
        }
        else
        {
            m_Animated.erase(m_Animated.begin() + std::ptrdiff_t(i));
        }
    }
}

int SubstanceSystem::ApplyReadyResults()
{
    const int count = int(std::min<std::size_t>(m_ReadyResults.size(), kMaxMaterialsAppliedPerFrame));
    for (int n = 0; n < count; ++n)
    {
        auto entry = m_ReadyResults.begin();
        ProceduralMaterial* material = LiveMaterial(entry->first);
        for (ReadyOutput& ready : entry->second)
        {
            if (material != nullptr)
                if (ProceduralTexture* texture = PPtr<ProceduralTexture>(ready.textureId).Get())
                    texture->ApplyOutput(ready.output);
            SubstanceKitFree(ready.output.pixels);
            m_PendingUploads.fetch_sub(1);
        }
        if (material != nullptr)
            material->AddPendingGenerations(-1);
        m_ReadyResults.erase(entry);
    }
    return count;
}

void SubstanceSystem::WaitForIdle()
{
    m_WaitingForIdle = true;
    while (IsBusy())
    {
        if (IsMainThread())
            Update(false);
        ThreadSleepSeconds(0.001);
    }
    m_WaitingForIdle = false;
}

bool SubstanceSystem::RequestLink(ProceduralMaterial& material)
{
    const SubstanceMaterialData& data = material.GetData();
    if (data.HasFlag(kSubstanceBroken) || data.IsLinked())
        return false;
    if (FindIncoming(kSubstanceAddToLinkList, data.ownerId) != nullptr)
        return true;
    SubstanceCommand command{kSubstanceAddToLinkList};
    command.copy = SubstanceMaterialData::CreateCopy(material);
    if (command.copy == nullptr)
        return false;
    PostIncoming(command);
    m_LinkRequests.fetch_add(1);
    return false;
}

void SubstanceSystem::AddAnimated(std::int32_t materialId)
{
    if (std::find(m_Animated.begin(), m_Animated.end(), materialId) == m_Animated.end())
        m_Animated.push_back(materialId);
}

void SubstanceSystem::RemoveAnimated(std::int32_t materialId)
{
    m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), materialId), m_Animated.end());
}

void SubstanceSystem::RemoveHandleUser(SubstanceKitHandle* handle, std::int32_t materialId)
{
    std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
    const auto found = m_HandleUsers.find(handle);
    if (found != m_HandleUsers.end())
        found->second.erase(materialId);
}

void SubstanceSystem::ReleaseTextureInputImages(SubstanceKitHandle* handle)
{
    std::set<std::int32_t> users;
    {
        std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
        const auto found = m_HandleUsers.find(handle);
        if (found == m_HandleUsers.end())
            return;
        users = found->second;
    }
    for (std::int32_t id : users)
        if (ProceduralMaterial* material = LiveMaterial(id))
            for (SubstanceImageInput& input : material->GetData().imageInputs)
                input.ReleaseConverted();
}

void SubstanceSystem::ForgetLinkedData(SubstanceLinkedData& record)
{
    {
        std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
        m_HandleUsers.erase(record.handle);
    }
    SubstanceLinkedData* expected = &record;
    m_BudgetOwner.compare_exchange_strong(expected, nullptr);
}

void SubstanceSystem::ReleaseHandle(SubstanceKitHandle* handle)
{
    if (IsMainThread() && m_WorkerBusy.load() != 0)
    {
        SubstanceCommand command{kSubstanceReleaseHandle};
        command.handle = handle;
        PostIncoming(command);
        return;
    }
    SubstanceKitHandleRelease(handle);
}

AssetCache* SubstanceSystem::GetAssetCache() const
{
    return m_AssetCache != nullptr ? m_AssetCache : &CachingManagerInstance().CurrentCache();
}

void QueueSubstance(ProceduralMaterial& material, bool immediate)
{
    SubstanceSystem* system = GetSubstanceSystem();
    SubstanceMaterialData& data = material.GetData();
    if (system == nullptr || data.HasFlag(kSubstanceBroken))
        return;
    material.CheckNotFrozen("QueueSubstance");
    if (data.IsLinked())
    {
        if (immediate)
        {
            system->ReleaseTextureInputImages(data.linkedData->handle);
            if (system->FindIncomingTrim(data.linkedData) != nullptr)
                return;
            SubstanceCommand command{kSubstanceTrimHandle};
            command.copy = SubstanceMaterialData::CreateCopy(material);
            if (command.copy != nullptr)
                system->PostIncoming(command);
            return;
        }
        if (SubstanceCommand* waiting = system->FindIncoming(kSubstanceGenerate, data.ownerId))
        {
            if (SubstanceMaterialData* fresh = SubstanceMaterialData::CreateCopy(material))
                SubstanceMaterialData::DestroyCopy(std::exchange(waiting->copy, fresh));
            material.AddPendingGenerations(-1);
            return;
        }
        SubstanceCommand command{kSubstanceGenerate};
        command.copy = SubstanceMaterialData::CreateCopy(material);
        if (command.copy != nullptr)
            system->PostIncoming(command);
        return;
    }
    const bool onDemand = data.loadingBehavior == kSubstanceOnDemand ||
                          data.loadingBehavior == kSubstanceOnDemandCached;
    if (IsWorldPlaying() && onDemand)
        data.flags |= kSubstanceExplicitRequest;
    if (system->RequestLink(material) &&
        !(IsWorldPlaying() && data.loadingBehavior == kSubstanceBakeAndDiscard))
        material.AddPendingGenerations(-1);
}
