#include "Runtime/Camera/Culling/SceneCullingOutput.h"

#include "Runtime/Camera/RenderNodePrepare.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <new>
#include "Runtime/Meshes/Renderers/SortingGroupManager.h"

SharedRendererScene::SharedRendererScene()
    : ThreadSharedObject(kMemTempJobAlloc), nodeQueue(kMemTempJobAlloc),
      commandBufferNodeQueue(kMemTempJobAlloc)
{
}

SharedRendererScene::~SharedRendererScene()
{
    CompleteJobFence(objectLightListsFence);
}

SceneCullingOutput::SceneCullingOutput() = default;

SceneCullingOutput::~SceneCullingOutput()
{
    ReleaseJobResults();
    if (m_Shared != nullptr)
        m_Shared->Release();
}

void SceneCullingOutput::ReleaseJobResults()
{
    CompleteJobFence(sceneCullingFence);
}

std::vector<BaseRenderer*> SceneCullingOutput::AllVisible() const
{
    std::vector<BaseRenderer*> all;
    for (const std::vector<BaseRenderer*>& list : visible)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

std::size_t SceneCullingOutput::VisibleCount() const
{
    std::size_t count = 0;
    for (const std::vector<BaseRenderer*>& list : visible)
        count += list.size();
    return count;
}

SharedRendererScene& SceneCullingOutput::BuildSharedRendererScene()
{
    if (m_Shared != nullptr)
        return *m_Shared;
    m_Shared = new (VELTA_MALLOC(kMemTempJobAlloc, sizeof(SharedRendererScene)))
        SharedRendererScene();
    for (const std::vector<BaseRenderer*>& list : visible)
        BuildRenderNodes(m_Shared->nodeQueue, list.data(), list.size(), false);
    m_Shared->lights = lights;
    BuildObjectLightLists(renderingPath, m_Shared->nodeQueue, m_Shared->lights,
                          m_Shared->objectLightLists);
    std::vector<SortingGroupRootData> groups;
    GetSortingGroupManager().CopyRootGroupData(groups);
    for (const SortingGroupRootData& group : groups)
        m_Shared->sortingGroups.push_back(
            {AABB(group.position, Vector3f(group.one[0], group.one[1], group.one[2])), group.key});
    return *m_Shared;
}
