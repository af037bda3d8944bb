#pragma once

#include "Platform/PhysicsKit/KitCapsuleController.h"
#include "Platform/Quenix/Ref.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <vector>

class CharacterController;
class Collider;

// What a character controller's move touched, recorded for its scripts.
struct ControllerHitRecord
{
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0;
};

// Records the kit controller's hits of the controllers whose game objects receive
// "OnControllerColliderHit"; the moving controller takes them after its move.
class ControllerHitReport final : public Velta::Kit::KitUserControllerHitReport
{
public:
    void onShapeHit(const Velta::Kit::KitControllerShapeHit& hit) override;
    // Hands the records over; the report is left empty.
    std::vector<ControllerHitRecord> TakeRecords();

private:
    std::vector<ControllerHitRecord> m_Records;
};

ControllerHitReport& GetControllerHitReport();

// The script object "OnControllerColliderHit" carries: made by the script side's controller-hit
// class, which installs the maker. Without one the message carries no object.
using ControllerHitScriptMaker = Quenix::Ref<ScriptingObject> (*)(const ControllerHitRecord& record);
void SetControllerHitScriptMaker(ControllerHitScriptMaker maker);
Quenix::Ref<ScriptingObject> MakeControllerHitScriptObject(const ControllerHitRecord& record);
