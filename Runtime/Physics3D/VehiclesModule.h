#pragma once

#include "Runtime/Physics3D/IVehicles.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velta::Kit
{
class KitBatchQuery;
class KitMaterial;
class KitVehicleDrivableSurfaceToTireFrictionPairs;
struct KitVehicleWheelQueryResult;
struct KitWheelQueryResult;
} // namespace Velta::Kit

class WheelRaycastFilter;

// The engine's vehicles: one no-drive vehicle per rigid body that carries wheel colliders. Each
// physics step runs the suspension rays of every wheel as one batch, then the vehicle updates.
class VehiclesModule final : public IVehicles
{
public:
    VehiclesModule();
    ~VehiclesModule() override;

    bool HasVehicles() const override { return !m_Dirty.empty() || !m_Vehicles.empty(); }
    void ForgetShape(const Velta::Kit::KitShape& shape) override;
    void Update(float timeStep) override;
    void ComputeSprungMasses(Velta::Kit::KitVehicleNoDrive& vehicle, float bodyMass) override;
    WheelCollider* GetWheelCollider(const Velta::Kit::KitVehicleNoDrive& vehicle,
                                    unsigned wheelIndex) override;
    void MarkDirty(int vehicleIndex) override;
    void InitSDK() override;
    void SetupScene() override;
    void ReleaseScene() override;
    void Shutdown() override;

    // The vehicle's index; its wheel results stay the caller's and must outlive it here.
    int AddVehicle(Velta::Kit::KitVehicleNoDrive& vehicle, unsigned wheelResultCount,
                   Velta::Kit::KitWheelQueryResult* wheelResults);
    void RemoveVehicle(Velta::Kit::KitVehicleNoDrive& vehicle, int index);

    int GetTotalWheels() const { return m_TotalWheels; }
    unsigned GetRaycastCapacity() const { return m_RaycastCapacity; }
    std::size_t GetVehicleCount() const { return m_Vehicles.size(); }
    Velta::Kit::KitVehicleNoDrive* GetVehicle(std::size_t index) const
    {
        return index < m_Vehicles.size() ? m_Vehicles[index] : nullptr;
    }
    bool IsDirty(std::size_t index) const
    {
        return index < m_DirtyBits.size() && m_DirtyBits[index];
    }

private:
    void ApplyOwnShapeFilters(std::uint32_t index);
    void CreateBatchQuery(unsigned capacity);

    std::vector<Velta::Kit::KitVehicleNoDrive*> m_Vehicles;
    std::vector<Velta::Kit::KitVehicleWheelQueryResult> m_WheelResults;
    std::vector<std::uint32_t> m_Dirty;
    std::vector<bool> m_DirtyBits;
    int m_TotalWheels = 0;
    unsigned m_RaycastCapacity = 0;
    Velta::Kit::KitBatchQuery* m_BatchQuery = nullptr;
    Velta::Kit::KitVehicleDrivableSurfaceToTireFrictionPairs* m_FrictionPairs = nullptr;
    Velta::Kit::KitMaterial* m_WheelMaterial = nullptr;
    std::unique_ptr<WheelRaycastFilter> m_Filter;
    bool m_SceneReady = false;
};

// The installed module (null before start-up and after cleanup).
VehiclesModule* GetVehiclesModule();
// Engine start-up and shutdown: creates and installs the module, then frees it.
void InitializeVehiclesModule();
void CleanupVehiclesModule();
