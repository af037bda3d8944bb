#pragma once

#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Player/Threads/EngineSemaphore.h"
#include "Runtime/Textures/Procedural/SubstanceCommand.h"
#include "Runtime/Textures/Procedural/SubstanceOutputDesc.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class AssetCache;
class OwnedImage;
class ProceduralMaterial;
struct SubstanceImageInput;
struct SubstanceKitContext;
struct SubstanceKitHandle;
struct SubstanceKitImageRequest;
struct SubstanceLinkedData;
struct SubstanceMaterialData;

// The one object that talks to the substance kit: it links procedural materials, has the kit
// compute their outputs on the worker thread "VeltaSubstanceThread" and turns the outputs into
// texture uploads on the main thread. Requests travel as commands through an incoming array
// (main thread), a worker batch (worker) and a results array (worker to main, under the result
// lock); the worker only sees copies of the materials' records. Created and destroyed with the
// procedural material class.
class SubstanceSystem
{
public:
    static constexpr int kMaxMaterialsAppliedPerFrame = 40;

    static void Create();
    static void Destroy();

    // Main thread, once per frame: starts the link step, takes the worker's results, hands the
    // next batch over, serves a texture input, drives animated materials and applies at most
    // 40 materials' outputs.
    void Update(bool skipAnimation);
    bool IsBusy() const;
    // Main thread: runs the update until nothing is in flight.
    void WaitForIdle();
    // True when a link request for the material waits already; otherwise posts one (unless the
    // material is broken or linked) and returns false.
    bool RequestLink(ProceduralMaterial& material);
    // Main thread: queues a command for the worker.
    void PostIncoming(const SubstanceCommand& command);
    // Worker: queues a command for the main thread.
    void PostResult(const SubstanceCommand& command);
    // The first incoming command of the type whose copy belongs to the owner, or null.
    SubstanceCommand* FindIncoming(std::uint32_t type, std::int32_t ownerId);
    // The first incoming trim of the linked form, or null.
    SubstanceCommand* FindIncomingTrim(const SubstanceLinkedData* record);

    void AddAnimated(std::int32_t materialId);
    void RemoveAnimated(std::int32_t materialId);
    const std::vector<std::int32_t>& GetAnimated() const { return m_Animated; }
    void RemoveHandleUser(SubstanceKitHandle* handle, std::int32_t materialId);
    // Frees the converted texture inputs of every material that computed with the handle.
    void ReleaseTextureInputImages(SubstanceKitHandle* handle);
    // The last reference of a linked form went: it leaves the handle users and the budget.
    void ForgetLinkedData(SubstanceLinkedData& record);
    // Releases a kit handle at once, or through the worker when the main thread calls while the
    // worker may be using it.
    void ReleaseHandle(SubstanceKitHandle* handle);

    SubstanceKitContext* GetEngineContext() const { return m_EngineContext; }
    // The asset cache the output cache lives in; the caching manager's current one when unset.
    void SetAssetCache(AssetCache* cache) { m_AssetCache = cache; }
    AssetCache* GetAssetCache() const;
    std::int32_t PendingUploads() const { return m_PendingUploads.load(); }
    // Commands posted and not yet run, in both directions.
    std::int32_t PendingCommands() const { return m_PendingCommands.load(); }
    // False while the worker owns a batch (shortly after its last command too).
    bool IsWorkerIdle() const { return m_WorkerBusy.load() == 0; }
    SubstanceLinkedData* GetBudgetOwner() const { return m_BudgetOwner.load(); }

    // Worker: the link step, a generation and its parts.
    void LinkPending();
    void GenerateCopy(SubstanceMaterialData* copy);
    bool GenerateMaterial(SubstanceMaterialData& copy);
    void PackSubstances(const std::vector<SubstanceMaterialData*>& list);
    // Worker: the memory budget of a handle (active, or idle when cut to its idle level).
    void SetBudget(SubstanceLinkedData& record, bool active, bool escalate);
    void SetBudgetOwner(SubstanceLinkedData* record);
    void OnBudgetExceeded();
    // Worker, during a computation: the kit asks for an image input's pixels.
    void ApplyTextureInput(unsigned inputIndex, const SubstanceKitImageRequest& request);
    void RequestTextureInput(std::int32_t materialId, std::int32_t textureId, OwnedImage* image);
    // Main thread: extracts the pixels the worker waits for.
    void ServiceTextureInputRequest();
    // Narrows an RGB image to luminance and/or widens it to 16 bits a channel, as the kit asked.
    static void ConvertTextureInput(SubstanceImageInput& record, bool luminance, bool wide);
    // Worker, during a computation: the kit made output `outputIndex`.
    void OnOutputComputed(SubstanceKitHandle* handle, unsigned outputIndex);
    // The copy the linker is linking, for the linker's collision callback.
    SubstanceMaterialData* GetLinkingCopy() const { return m_LinkingCopy; }

private:
    SubstanceSystem();
    ~SubstanceSystem();

    struct TextureInputRequest
    {
        std::int32_t materialId = 0;
        std::int32_t textureId = 0;
        OwnedImage* image = nullptr;
        std::atomic<std::int32_t> flag{0};
    };
    struct ReadyOutput
    {
        std::int32_t textureId = 0;
        SubstanceOutputTexture output;
    };

    static void* WorkerMain(void* system);
    void RunCommands(std::vector<SubstanceCommand>& commands);
    void RunCommand(const SubstanceCommand& command);
    void ReportError(const SubstanceCommand& command) const;
    void CopyBackCopy(SubstanceMaterialData* copy);
    void UpdateAnimatedMaterials();
    int ApplyReadyResults();
    void PushInputs(SubstanceMaterialData& copy, int pass);
    void SelectOutputs(SubstanceMaterialData& copy, int pass);
    void PostError(const SubstanceMaterialData& copy, std::uint32_t code, const char* message);
    void TakeResultLock();
    void ReleaseResultLock();

    SubstanceKitContext* m_EngineContext = nullptr;
    std::map<std::uint32_t, SubstanceOutputDesc> m_RequestedOutputs;
    EngineSemaphore m_WakeSemaphore;
    EngineSemaphore m_HandshakeSemaphore;
    std::atomic<std::int32_t> m_PendingCommands{0};
    std::atomic<std::int32_t> m_WorkerBusy{0};
    std::vector<SubstanceCommand> m_Incoming;
    std::vector<SubstanceCommand> m_WorkerBatch;
    std::vector<SubstanceCommand> m_Results;
    std::atomic<std::int32_t> m_ResultLock{0};
    std::atomic<std::int32_t> m_MainWaiting{0};
    std::atomic<std::int32_t> m_LinkRequests{0};
    std::vector<SubstanceMaterialData*> m_LinkList;
    SubstanceMaterialData* m_CurrentCopy = nullptr;
    std::map<std::int32_t, SubstanceOutputTexture> m_ComputedOutputs;
    std::map<std::int32_t, std::vector<ReadyOutput>> m_ReadyResults;
    std::atomic<std::int32_t> m_PendingUploads{0};
    std::atomic<std::int32_t> m_PendingFences{0};
    TextureInputRequest m_TextureInputRequest;
    std::vector<std::int32_t> m_Animated;
    std::atomic<SubstanceLinkedData*> m_BudgetOwner{nullptr};
    EngineThread m_Worker;
    bool m_WaitingForIdle = false;
    // Changed on the main thread and by the last release of a linked form on either thread.
    std::mutex m_HandleUsersMutex;
    std::map<SubstanceKitHandle*, std::set<std::int32_t>> m_HandleUsers;
    AssetCache* m_AssetCache = nullptr;
    // Worker state of the generation in progress.
    std::set<std::uint32_t> m_Affected;
    std::set<std::uint32_t> m_Found;
    bool m_Changed = false;
    SubstanceMaterialData* m_LinkingCopy = nullptr;
};

// The system, or null outside the procedural material class's life.
SubstanceSystem* GetSubstanceSystem();

// Main thread: asks for a generation of the material, linking it first when it is not linked;
// immediate asks the worker to trim the linked handle's budget instead.
void QueueSubstance(ProceduralMaterial& material, bool immediate);
