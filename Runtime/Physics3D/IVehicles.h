#pragma once

class Rigidbody;
class WheelCollider;

namespace Velta::Kit
{
class KitShape;
class KitVehicleNoDrive;
} // namespace Velta::Kit

// What the physics manager and the wheel colliders call of the vehicles module, around and
// during the simulation step. Main thread only.
class IVehicles
{
public:
    IVehicles() = default;
    IVehicles(const IVehicles&) = delete;
    IVehicles& operator=(const IVehicles&) = delete;
    virtual ~IVehicles() = default;

    virtual bool HasVehicles() const = 0;
    // A shape left its actor: wheels touching it are in the air.
    virtual void ForgetShape(const Velta::Kit::KitShape& shape) = 0;
    virtual void Update(float timeStep) = 0;
    virtual void ComputeSprungMasses(Velta::Kit::KitVehicleNoDrive& vehicle, float bodyMass) = 0;
    virtual WheelCollider* GetWheelCollider(const Velta::Kit::KitVehicleNoDrive& vehicle,
                                            unsigned wheelIndex) = 0;
    virtual void MarkDirty(int vehicleIndex) = 0;
    virtual void InitSDK() = 0;
    virtual void SetupScene() = 0;
    virtual void ReleaseScene() = 0;
    virtual void Shutdown() = 0;
};
