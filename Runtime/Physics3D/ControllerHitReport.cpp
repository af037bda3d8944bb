#include "Runtime/Physics3D/ControllerHitReport.h"

#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/PhysicsMessages.h"

namespace
{
ControllerHitScriptMaker g_ScriptMaker = nullptr;

Vector3f ToVector(const Velta::Kit::KitVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
} // namespace

void ControllerHitReport::onShapeHit(const Velta::Kit::KitControllerShapeHit& hit)
{
    auto* controller =
        hit.controller ? static_cast<CharacterController*>(hit.controller->getUserData()) : nullptr;
    GameObject* gameObject = controller ? controller->GetGameObject() : nullptr;
    if (!gameObject || !hit.shape || !gameObject->WillHandleMessage(kOnControllerColliderHit))
        return;
    // Shapes of colliders and of other controllers' capsules both carry their component.
    ControllerHitRecord record;
    record.controller = controller;
    record.collider = static_cast<Collider*>(hit.shape->userData);
    record.point = ToVector(hit.worldPos);
    record.normal = ToVector(hit.worldNormal);
    record.moveDirection = ToVector(hit.dir);
    record.moveLength = hit.length;
    m_Records.push_back(record);
}

std::vector<ControllerHitRecord> ControllerHitReport::TakeRecords()
{
    std::vector<ControllerHitRecord> records;
    records.swap(m_Records);
    return records;
}

ControllerHitReport& GetControllerHitReport()
{
    static ControllerHitReport report;
    return report;
}

void SetControllerHitScriptMaker(ControllerHitScriptMaker maker)
{
    g_ScriptMaker = maker;
}

Quenix::Ref<ScriptingObject> MakeControllerHitScriptObject(const ControllerHitRecord& record)
{
    return g_ScriptMaker ? g_ScriptMaker(record) : nullptr;
}
