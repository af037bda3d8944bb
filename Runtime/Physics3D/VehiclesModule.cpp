#include "Runtime/Physics3D/VehiclesModule.h"

#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitPhysics.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Platform/PhysicsKit/KitVehicle.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/WheelCollider.h"

#include <algorithm>

using namespace Velta::Kit;

namespace
{
constexpr unsigned kInitialRaycastWheels = 128;
constexpr unsigned kRaycastGrowthSlack = 32;
constexpr std::size_t kReservedVehicles = 256;
constexpr std::uint32_t kIgnoreRaycastBit = 0x10;

VehiclesModule* g_VehiclesModule = nullptr;

int RoundUpToFour(int value)
{
    return (value + 3) & ~3;
}
int RoundDownToFour(int value)
{
    return std::max(0, value) & ~3;
}
std::uint32_t WithVehicleIndex(std::uint32_t word2, std::uint32_t index)
{
    return (word2 & 0xFFFFu) | ((index + 1) << 16);
}
} // namespace

// Wheel rays skip their vehicle's own shapes, triggers, and what the layer matrix or the
// manager's pair rules keep apart.
class WheelRaycastFilter final : public KitQueryFilterCallback
{
public:
    KitQueryHitType preFilter(const KitFilterData& query, const KitShape& shape,
                              const KitRigidActor&) override
    {
        const KitFilterData& object = shape.getQueryFilterData();
        if ((query.word2 >> 16) != 0 && (query.word2 >> 16) == (object.word2 >> 16))
            return kKitQueryNone;
        if (query.word1 == 0 && query.word3 == 0)
            return kKitQueryNone;
        if (shape.isTrigger())
            return kKitQueryNone;
        if (const PhysicsManager* manager = GetPhysicsManagerInstance())
        {
            if (manager->GetIgnoreLayerCollision(int(query.word0 & 0xFF),
                                                 int(object.word0 & 0xFF)) ||
                manager->GetIgnoreCollision(query, shape.getSimulationFilterData()))
                return kKitQueryNone;
        }
        if ((query.word2 & kIgnoreRaycastBit) || (object.word2 & kIgnoreRaycastBit))
            return kKitQueryNone;
        return kKitQueryBlock;
    }
};

VehiclesModule::VehiclesModule() : m_Filter(std::make_unique<WheelRaycastFilter>()) {}

VehiclesModule::~VehiclesModule()
{
    ReleaseScene();
}

int VehiclesModule::AddVehicle(KitVehicleNoDrive& vehicle, unsigned wheelResultCount,
                               KitWheelQueryResult* wheelResults)
{
    m_TotalWheels = RoundUpToFour(m_TotalWheels + int(vehicle.getNbWheels()));
    m_Vehicles.push_back(&vehicle);
    m_WheelResults.push_back({wheelResults, wheelResultCount});
    const int index = int(m_Vehicles.size()) - 1;
    if (m_DirtyBits.size() < m_Vehicles.size())
        m_DirtyBits.resize(m_Vehicles.size(), false);
    MarkDirty(index);
    return index;
}

void VehiclesModule::RemoveVehicle(KitVehicleNoDrive& vehicle, int index)
{
    if (index < 0 || std::size_t(index) >= m_Vehicles.size() || m_Vehicles[index] != &vehicle)
        return;
    m_TotalWheels = RoundDownToFour(m_TotalWheels - int(vehicle.getNbWheels()));
    // A step scheduled before must not reach the vehicle.
    if (m_BatchQuery && m_FrictionPairs)
        KitVehicleScheduleStep(*m_BatchQuery, {}, *m_FrictionPairs, nullptr, 0, nullptr);
    const std::size_t last = m_Vehicles.size() - 1;
    if (std::size_t(index) != last)
    {
        m_Vehicles[index] = m_Vehicles[last];
        m_WheelResults[index] = m_WheelResults[last];
        MarkDirty(index);
        if (WheelCollider* moved = GetWheelCollider(*m_Vehicles[index], 0))
            moved->OnVehicleIndexMoved(index);
    }
    m_Vehicles.pop_back();
    m_WheelResults.pop_back();
    if (last < m_DirtyBits.size())
        m_DirtyBits[last] = false;
    m_Dirty.erase(std::remove(m_Dirty.begin(), m_Dirty.end(), std::uint32_t(last)), m_Dirty.end());
}

void VehiclesModule::MarkDirty(int index)
{
    if (index < 0)
        return;
    if (std::size_t(index) >= m_DirtyBits.size())
        m_DirtyBits.resize(std::size_t(index) + 1, false);
    if (m_DirtyBits[index])
        return;
    m_Dirty.push_back(std::uint32_t(index));
    m_DirtyBits[index] = true;
}

void VehiclesModule::ForgetShape(const KitShape& shape)
{
    for (const KitVehicleWheelQueryResult& results : m_WheelResults)
        for (unsigned i = 0; i < results.nbWheelQueryResults; ++i)
        {
            KitWheelQueryResult& result = results.wheelQueryResults[i];
            if (result.tireContactShape != &shape)
                continue;
            result.tireContactShape = nullptr;
            result.tireContactActor = nullptr;
            result.isInAir = true;
        }
}

WheelCollider* VehiclesModule::GetWheelCollider(const KitVehicleNoDrive& vehicle,
                                                unsigned wheelIndex)
{
    const KitVehicleWheelsSimData& wheels = vehicle.wheelsSimData();
    if (wheelIndex < wheels.getNbWheels())
        if (void* link = wheels.getUserData(wheelIndex))
            return static_cast<WheelCollider*>(link);
    // Any wheel of the vehicle names its body.
    for (unsigned i = 0; i < wheels.getNbWheels(); ++i)
        if (void* link = wheels.getUserData(i))
            return static_cast<WheelCollider*>(link);
    return nullptr;
}

void VehiclesModule::ComputeSprungMasses(KitVehicleNoDrive& vehicle, float bodyMass)
{
    WheelCollider::ComputeSprungMasses(vehicle, bodyMass);
}

void VehiclesModule::ApplyOwnShapeFilters(std::uint32_t index)
{
    KitVehicleNoDrive& vehicle = *m_Vehicles[index];
    KitRigidDynamic& actor = *vehicle.getRigidDynamicActor();
    for (unsigned s = 0; s < actor.getNbShapes(); ++s)
    {
        KitShape& shape = *actor.getShape(s);
        KitFilterData data = shape.getQueryFilterData();
        data.word2 = WithVehicleIndex(data.word2, index);
        shape.setQueryFilterData(data);
    }
    KitVehicleWheelsSimData& wheels = vehicle.wheelsSimData();
    for (unsigned i = 0; i < wheels.getNbWheels(); ++i)
    {
        KitFilterData data = wheels.getSceneQueryFilterData(i);
        data.word2 = WithVehicleIndex(data.word2, index);
        wheels.setSceneQueryFilterData(i, data);
    }
}

void VehiclesModule::CreateBatchQuery(unsigned capacity)
{
    if (m_BatchQuery)
        m_BatchQuery->release();
    m_BatchQuery = nullptr;
    m_RaycastCapacity = capacity;
    if (KitScene* scene = GetPhysicsModuleState().scene)
        m_BatchQuery = new KitBatchQuery(*scene, capacity, m_Filter.get());
}

void VehiclesModule::Update(float timeStep)
{
    if (!m_SceneReady)
        SetupScene();
    for (std::uint32_t index : m_Dirty)
        if (index < m_DirtyBits.size() && m_DirtyBits[index])
        {
            m_DirtyBits[index] = false;
            if (index < m_Vehicles.size())
                ApplyOwnShapeFilters(index);
        }
    m_Dirty.clear();
    std::fill(m_DirtyBits.begin(), m_DirtyBits.end(), false);
    if (m_RaycastCapacity < unsigned(m_TotalWheels))
        CreateBatchQuery(unsigned(m_TotalWheels) + kRaycastGrowthSlack);
    if (m_Vehicles.empty() || !m_BatchQuery || !(timeStep > 0))
        return;
    KitVehicleScheduleStep(*m_BatchQuery, m_BatchQuery->getScene().getGravity(), *m_FrictionPairs,
                           m_Vehicles.data(), unsigned(m_Vehicles.size()), m_WheelResults.data());
}

void VehiclesModule::InitSDK() {}

void VehiclesModule::SetupScene()
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    if (!state.physics || !state.scene)
        return;
    if (m_SceneReady)
        ReleaseScene();
    m_WheelMaterial = state.physics->createMaterial(0, 0, 1);
    if (m_WheelMaterial)
        m_WheelMaterial->setFlags(1);
    m_Vehicles.reserve(kReservedVehicles);
    m_WheelResults.reserve(kReservedVehicles);
    m_Dirty.reserve(kReservedVehicles);
    m_DirtyBits.reserve(kReservedVehicles);
    m_TotalWheels = 0;
    CreateBatchQuery(kInitialRaycastWheels);
    m_FrictionPairs = new KitVehicleDrivableSurfaceToTireFrictionPairs(1, 1);
    m_FrictionPairs->setTypePairFriction(0, 0, 1);
    m_SceneReady = true;
}

void VehiclesModule::ReleaseScene()
{
    if (!m_SceneReady)
        return;
    // The wheels go first: each frees its vehicle when it is the last.
    while (!m_Vehicles.empty())
    {
        KitVehicleNoDrive* vehicle = m_Vehicles.back();
        WheelCollider* collider = GetWheelCollider(*vehicle, 0);
        if (!collider || !collider->ReleaseVehicleOfBody())
        {
            m_Vehicles.pop_back();
            m_WheelResults.pop_back();
        }
    }
    if (m_BatchQuery)
        m_BatchQuery->release();
    m_BatchQuery = nullptr;
    m_RaycastCapacity = 0;
    if (m_FrictionPairs)
        m_FrictionPairs->release();
    m_FrictionPairs = nullptr;
    PhysicsModuleState& state = GetPhysicsModuleState();
    if (m_WheelMaterial && state.physics)
        state.physics->releaseMaterial(*m_WheelMaterial);
    m_WheelMaterial = nullptr;
    m_Vehicles.clear();
    m_WheelResults.clear();
    m_Dirty.clear();
    m_DirtyBits.clear();
    m_TotalWheels = 0;
    m_SceneReady = false;
}

void VehiclesModule::Shutdown()
{
    ReleaseScene();
    m_Vehicles.shrink_to_fit();
    m_WheelResults.shrink_to_fit();
    m_Dirty.shrink_to_fit();
    m_DirtyBits.shrink_to_fit();
}

VehiclesModule* GetVehiclesModule()
{
    return g_VehiclesModule;
}

void InitializeVehiclesModule()
{
    if (g_VehiclesModule)
        return;
    g_VehiclesModule = new VehiclesModule();
    SetIVehiclesInterface(g_VehiclesModule);
}

void CleanupVehiclesModule()
{
    if (!g_VehiclesModule)
        return;
    g_VehiclesModule->Shutdown();
    SetIVehiclesInterface(nullptr);
    delete g_VehiclesModule;
    g_VehiclesModule = nullptr;
}
