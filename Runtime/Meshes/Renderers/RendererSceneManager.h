#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstdint>

class Renderer;
class Transform;
class RendererCullingScene;
struct TransformAccess;

// What one run of a renderer type's update job writes into: the culling scene's node boxes and
// the renderer-update frame of the run. Types may extend it.
struct RendererUpdateData
{
    AABB* nodeBounds = nullptr;
    std::int32_t frame = -1;
};

using RendererUpdateJob = void (*)(RendererUpdateData& data, const TransformAccess* items,
                                   int count);
using RendererCreateUpdateData = RendererUpdateData* (*)(RendererCullingScene& scene,
                                                         MemLabelIdentifier label);
using RendererCreateUpdateDataForOne = RendererUpdateData* (*)(RendererCullingScene& scene,
                                                               Renderer& renderer,
                                                               MemLabelIdentifier label);
using RendererFreeUpdateData = void (*)(RendererUpdateData* data, MemLabelIdentifier label);
using RendererPreCullingCallback = void (*)(RendererCullingScene& scene, std::int32_t frame);

// One renderer type's update system.
struct RendererUpdateSlot
{
    RendererPreCullingCallback preCulling = nullptr;
    std::int32_t system = -1;
    RendererCreateUpdateData createData = nullptr;
    RendererCreateUpdateDataForOne createDataForOne = nullptr;
    RendererFreeUpdateData freeData = nullptr;
    RendererUpdateJob updateJob = nullptr;
    // Set when this slot registered the system; an identical later slot shares it.
    bool owner = false;
};

// Keeps every registered renderer's world matrix and bounds current: each renderer type owns a
// transform-change system, and before culling the changed transforms of each type run through
// that type's update job, in batches that run as jobs.
class RendererSceneManager
{
public:
    void RegisterRendererType(RendererType type, RendererUpdateJob job,
                              RendererCreateUpdateData create,
                              RendererCreateUpdateDataForOne createForOne,
                              RendererFreeUpdateData free);
    void SetPreCullingCallback(RendererType type, RendererPreCullingCallback callback);

    void EnableTransformInterest(Renderer& renderer);
    void DisableTransformInterest(Renderer& renderer);
    void MarkTransformDirty(Renderer& renderer);
    bool IsTransformUpToDate(const Renderer& renderer) const;
    void UpdateRendererNow(Renderer& renderer, RendererCullingScene& scene);

    void RunPreCullingCallbacks(RendererCullingScene& scene);
    void PrepareForCulling(RendererCullingScene& scene);

    // The renderer-update frame, advanced once per frame while a camera asks for motion data.
    std::int32_t GetCurrentFrame() const { return m_CurrentFrame; }
    void AdvanceFrame() { ++m_CurrentFrame; }

    const RendererUpdateSlot& GetSlot(RendererType type) const { return m_Slots[type]; }
    std::uint32_t GetSystemMask() const { return m_SystemMask; }

    static RendererUpdateData* CreateDefaultUpdateData(RendererCullingScene& scene,
                                                       MemLabelIdentifier label);
    static RendererUpdateData* CreateDefaultUpdateDataForOne(RendererCullingScene& scene,
                                                             Renderer& renderer,
                                                             MemLabelIdentifier label);
    static void FreeUpdateData(RendererUpdateData* data, MemLabelIdentifier label);

private:
    RendererUpdateSlot m_Slots[kRendererTypeCount];
    std::uint32_t m_SystemMask = 0;
    std::int32_t m_LastResetFrame = 0;
    std::int32_t m_CurrentFrame = 0;
};

RendererSceneManager& GetRendererSceneManager();
void CreateRendererSceneManager();
void DestroyRendererSceneManager();

// The update-job step every renderer type shares for one renderer: world matrix from its
// placement transform, world bounds from its local bounds, transform kind, the motion rule and
// the culling node's box.
void UpdateRendererTransform(Renderer& renderer, RendererUpdateData& data);
// The same with the renderer's own transform at hand (a job's item): used as the placement
// unless the renderer is statically batched.
void UpdateRendererTransform(Renderer& renderer, const Transform& own, RendererUpdateData& data);
// The same placed by the given transform whatever the renderer's batching.
void UpdateRendererTransformFrom(Renderer& renderer, const Transform& placement,
                                 RendererUpdateData& data);
