#include "Runtime/Physics3D/PhysicsModuleState.h"

#include "Platform/PhysicsKit/KitFoundation.h"
#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitPhysics.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Physics3D/ErrorStream.h"
#include "Runtime/Physics3D/ICloth.h"
#include "Runtime/Physics3D/IVehicles.h"
#include "Runtime/Physics3D/NovodexAllocator.h"
#include "Runtime/Physics3D/PhysXRaycast.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsFilterShader.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysxJobDispatcher.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"

#include <vector>

using namespace Velta::Kit;

namespace
{
constexpr int kPhysicsPreSimulationSlot = 32;
constexpr int kPhysicsSimulationSlot = 41;
constexpr int kPhysicsPostSimulationSlot = 47;

PhysXRaycast* g_Raycast = nullptr;

void PhysicsPreSimulation()
{
    // No body interpolates yet, so a due fixed step has no poses to reset.
}

void PhysicsSimulation()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->FixedUpdate();
}

void PhysicsPostSimulation()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->InterpolatePoses();
}

void RecreateSceneIfEmptyCallback()
{
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->RecreateSceneIfEmpty();
}
} // namespace

PhysicsModuleState& GetPhysicsModuleState()
{
    static PhysicsModuleState state;
    return state;
}

bool IsVisualDebuggerConnected()
{
    return false;
}

void InitializePhysicsClass()
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    if (state.initialized)
        return;
    g_Raycast = new PhysXRaycast;
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterRenamedField("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterationCount",
                         "m_DefaultSolverVelocityIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterations",
                         "m_DefaultSolverVelocityIterations");
    SetIRaycastInterface(g_Raycast);
    state.foundation =
        KitCreateFoundation(kKitVersion, GetPhysicsAllocator(), GetPhysicsErrorStream());
    if (!state.foundation)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    state.foundation->setErrorLevel(kKitAllErrors & ~(kKitDebugWarning | kKitPerfWarning));
    state.physics = KitCreateBasePhysics(kKitVersion, state.foundation, KitTolerancesScale{});
    if (!state.physics)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    CreatePhysicsScene(false, true);
    if (ICloth* cloth = GetIClothInterface())
        cloth->Initialize();
    PlayerLoopSlotTable[kPhysicsPreSimulationSlot] = &PhysicsPreSimulation;
    PlayerLoopSlotTable[kPhysicsSimulationSlot] = &PhysicsSimulation;
    PlayerLoopSlotTable[kPhysicsPostSimulationSlot] = &PhysicsPostSimulation;
    GetGlobalCallbacks().sceneObjectsUnloaded.Register(&RecreateSceneIfEmptyCallback);
    state.initialized = true;
}

void CreatePhysicsScene(bool enableAdaptiveForce, bool enablePCM)
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    KitSceneDesc desc;
    desc.gravity = {0, -9.81f, 0};
    desc.filterShader = &PhysicsFilterShader;
    desc.cpuDispatcher = &GetPhysicsJobDispatcher();
    desc.flags = kKitSceneEnableCcd | (enableAdaptiveForce ? kKitSceneAdaptiveForce : 0) |
                 (enablePCM ? kKitSceneEnablePcm : 0);
    desc.bounceThresholdVelocity = 0.2f * state.physics->getTolerancesScale().speed;
    state.scene = state.physics->createScene(desc);
    state.scene->setGravity({0, -9.81f, 0});
    if (!state.kitDefaultMaterial)
        state.kitDefaultMaterial = state.physics->createMaterial(1, 1, 0.01f);
    else
    {
        state.kitDefaultMaterial->setStaticFriction(1);
        state.kitDefaultMaterial->setDynamicFriction(1);
        state.kitDefaultMaterial->setRestitution(0.01f);
    }
}

void ReleasePhysicsScene()
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    if (!state.scene)
        return;
    if (IVehicles* vehicles = GetIVehiclesInterface())
        vehicles->ReleaseScene();
    state.scene->release();
    state.scene = nullptr;
}

void ReleaseMaterialKitObjects()
{
    std::vector<Object*> materials;
    CollectObjectsOfTypeRecord(PhysicMaterial::s_TypeRecord, materials, false);
    for (Object* object : materials)
        static_cast<PhysicMaterial*>(object)->ReleaseKitMaterial();
}

void CleanupPhysicsClass()
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    state.initialized = false;
    SetIRaycastInterface(nullptr);
    delete g_Raycast;
    g_Raycast = nullptr;
    PlayerLoopSlotTable[kPhysicsPreSimulationSlot] = nullptr;
    PlayerLoopSlotTable[kPhysicsSimulationSlot] = nullptr;
    PlayerLoopSlotTable[kPhysicsPostSimulationSlot] = nullptr;
    GetGlobalCallbacks().sceneObjectsUnloaded.Unregister(&RecreateSceneIfEmptyCallback);
    if (state.physics)
    {
        ReleaseMaterialKitObjects();
        if (state.scene)
            state.scene->setSimulationEventCallback(nullptr);
        ReleasePhysicsScene();
        state.physics->release();
        state.physics = nullptr;
        state.kitDefaultMaterial = nullptr;
    }
    if (state.foundation)
    {
        state.foundation->release();
        state.foundation = nullptr;
    }
}
