#include "Runtime/Physics3D/ClothModule.h"

#include "Platform/PhysicsKit/KitCloth.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRendererManager.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Physics3D/Cloth.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

#include <vector>

namespace
{
ClothModule* g_ClothModule = nullptr;
// The weight of the new frame's delta time in the smoothed step.
constexpr float kNewDeltaWeight = 0.7f;
// The cloth step's slots: begin after the late-update behaviours, end before rendering.
constexpr int kClothStepBeginSlot = 108;
constexpr int kClothStepEndSlot = 109;

bool ClothStepMayRun()
{
    const GfxDevice* device = GetGfxDevicePointer();
    return g_ClothModule && device && device->IsDeviceUsable();
}

void BeginClothStepSlot()
{
    if (!ClothStepMayRun())
        return;
    const TimeManager* time = GetTimeManagerInstance();
    g_ClothModule->BeginClothStep(time ? time->GetDeltaTime() : 0);
}

void EndClothStepSlot()
{
    if (ClothStepMayRun())
        g_ClothModule->FinishClothStep();
}
} // namespace

ClothModule::ClothModule() : m_Renderers(kMemPhysics) {}

ClothModule::~ClothModule()
{
    FinishClothStep();
    ReleaseClothScene();
}

Velta::Kit::KitClothScene& ClothModule::GetClothScene()
{
    if (!m_Scene)
    {
        m_Scene = new Velta::Kit::KitClothScene;
        if (const PhysicsManager* manager = GetPhysicsManagerInstance())
        {
            const Vector3f& g = manager->GetGravity();
            m_Scene->setGravity({g.x, g.y, g.z});
        }
    }
    return *m_Scene;
}

void ClothModule::SetGravity(const Vector3f& gravity)
{
    if (m_Scene)
        m_Scene->setGravity({gravity.x, gravity.y, gravity.z});
}

void ClothModule::SkinningDone(Velta::Cloth& cloth, float* vertices, float* normals, float*,
                               int stride, bool readBackNow)
{
    cloth.SetSkinnedConstraints(vertices, normals, stride);
    if (readBackNow)
        cloth.ReadBackParticles();
}

bool ClothModule::SkinnedMeshChanged(Velta::Cloth& cloth, SkinnedMeshRenderer& renderer)
{
    if (cloth.FitsMeshOf(renderer))
        return false;
    // A kit cloth of the old mesh would map particles onto vertices the new mesh lacks: it is
    // released before the cloth is made of the new mesh.
    cloth.Release();
    cloth.Create();
    return true;
}

void ClothModule::BeginClothStep(float deltaTime)
{
    SmoothDeltaTime(deltaTime);
    if (!m_Scene)
        return;
    // Preparing may make cloths again, which finishes a step; the list is taken only after.
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemPhysics);
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->CollectClothRenderers(renderers);
    m_Renderers = renderers;
    m_StepDeltaTime = deltaTime;
    m_Fence.Clear();
    if (JobSystemExists())
        ScheduleJob(m_Fence, &RunClothJob, this);
    else
        RunClothJob(this);
}

void ClothModule::RunClothJob(void* data)
{
    auto& module = *static_cast<ClothModule*>(data);
    if (module.m_Renderers.empty())
        return;
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->SkinClothRenderers(module.m_Renderers);
    module.StepClothScene(module.m_StepDeltaTime);
}

void ClothModule::FinishClothStep()
{
    if (m_Renderers.empty())
        return;
    CompleteJobFence(m_Fence);
    m_Fence.Clear();
    const dynamic_array<SkinnedMeshRenderer*> renderers = m_Renderers;
    m_Renderers.Clear();
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->UploadClothRenderers(renderers);
}

void ClothModule::UpdateColliders(Velta::Cloth& cloth)
{
    cloth.UpdateCollisionSpheres();
}

void ClothModule::Initialize()
{
    PlayerLoopSlotTable[kClothStepBeginSlot] = &BeginClothStepSlot;
    PlayerLoopSlotTable[kClothStepEndSlot] = &EndClothStepSlot;
}

void ClothModule::ForgetClothScene()
{
    m_Scene = nullptr;
}

void ClothModule::ReleaseClothScene()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Scene)
        m_Scene->release();
    m_Scene = nullptr;
}

void ClothModule::SmoothDeltaTime(float deltaTime)
{
    m_SmoothedDeltaTime = m_SmoothedDeltaTime == 0
                              ? deltaTime
                              : kNewDeltaWeight * deltaTime +
                                    (1 - kNewDeltaWeight) * m_SmoothedDeltaTime;
}

void ClothModule::SimulateClothScene(float deltaTime)
{
    SmoothDeltaTime(deltaTime);
    StepClothScene(deltaTime);
}

void ClothModule::StepClothScene(float deltaTime)
{
    if (!m_Scene)
        return;
    if (m_Scene->getNbCloths() == 0)
        return ReleaseClothScene();
    if (IsWorldPlaying() && deltaTime > 0)
        m_Scene->simulate(m_SmoothedDeltaTime);
    const std::vector<Velta::Kit::KitCloth*> cloths = m_Scene->getCloths();
    for (Velta::Kit::KitCloth* cloth : cloths)
        if (auto* component = static_cast<Velta::Cloth*>(cloth->userData))
            component->ReadBackParticles();
}

ClothModule* GetClothModule()
{
    return g_ClothModule;
}

void InitializeClothModuleInterface()
{
    if (g_ClothModule)
        return;
    g_ClothModule = new ClothModule;
    SetIClothInterface(g_ClothModule);
}

void CleanupClothModuleInterface()
{
    SetIClothInterface(nullptr);
    if (PlayerLoopSlotTable[kClothStepBeginSlot] == &BeginClothStepSlot)
        PlayerLoopSlotTable[kClothStepBeginSlot] = nullptr;
    if (PlayerLoopSlotTable[kClothStepEndSlot] == &EndClothStepSlot)
        PlayerLoopSlotTable[kClothStepEndSlot] = nullptr;
    delete g_ClothModule;
    g_ClothModule = nullptr;
}
