#include "Runtime/Meshes/Renderers/SkinningPoseJobData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/SharedMeshData.h"

#include <atomic>
#include <new>

namespace
{
std::atomic<SkinningPoseJobFunction> g_SkinningPoseJob{nullptr};
}

SkinningPoseJobFunction GetSkinningPoseJob()
{
    return g_SkinningPoseJob.load(std::memory_order_acquire);
}

void SetSkinningPoseJob(SkinningPoseJobFunction job)
{
    g_SkinningPoseJob.store(job, std::memory_order_release);
}

SkinningPoseJobData* NewSkinningPoseJobData()
{
    if (GetSkinningPoseJob() == nullptr)
        return nullptr;
    void* memory = VELTA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SkinningPoseJobData), 16);
    return new (memory) SkinningPoseJobData();
}

void FreeSkinningPoseJobData(SkinningPoseJobData* data)
{
    if (data == nullptr)
        return;
    if (data->bindPoses != nullptr)
        data->bindPoses->Release();
    data->~SkinningPoseJobData();
    VELTA_FREE(kMemTempJobAlloc, data);
}
