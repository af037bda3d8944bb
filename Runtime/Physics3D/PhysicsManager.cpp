#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/IVehicles.h"
#include "Runtime/Meshes/MeshCollisionServices.h"
#include "Runtime/Physics3D/PhysicsCollisionMesh.h"
#include "Runtime/Physics3D/RigidbodyInterpolationRecord.h"

#include "Platform/PhysicsKit/KitFilterData.h"
#include "Platform/PhysicsKit/KitJoint.h"
#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitPhysics.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/CompletionTask.h"
#include "Runtime/Physics3D/ICloth.h"
#include "Runtime/Physics3D/Joint.h"
#include "Runtime/Physics3D/MeshCollider.h"
#include "Runtime/Physics3D/MeshCooking.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Storage/Containers/LogMessageOnce.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cstdio>

TypeRecord PhysicsManager::s_TypeRecord;

namespace
{
Velta::Kit::KitVec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

int ClampSolverCount(int count)
{
    return count <= 0 ? 1 : (count >= 256 ? 255 : count);
}
} // namespace

PhysicsManager::PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kMaxLayers, 0xFFFFFFFFu)
{
    if (GetPhysicsModuleState().physics)
    {
        ApplyDefaultMaterial();
        if (Velta::Kit::KitScene* scene = GetPhysicsModuleState().scene)
        {
            scene->setSimulationEventCallback(nullptr);
            scene->setSimulationEventCallback(this);
        }
    }
}

PhysicsManager::~PhysicsManager()
{
    for (int guard = 0; m_InterpolationHead && guard < 1 << 24; ++guard)
        m_InterpolationHead->body->ReleaseInterpolationRecord(this);
    if (Velta::Kit::KitScene* scene = GetPhysicsModuleState().scene)
        if (scene->getSimulationEventCallback() == this)
            scene->setSimulationEventCallback(nullptr);
}

Object* PhysicsManager::Create(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<PhysicsManager>(label, mode);
}

void PhysicsManager::InitializeClass()
{
    InitializePhysicsClass();
    PhysicsModule::InstallMeshCollisionServices();
}

void PhysicsManager::CleanupClass()
{
    SetMeshCollisionServices(nullptr);
    // The cloths' scene goes with the physics scene.
    if (ICloth* cloth = GetIClothInterface())
        cloth->ReleaseClothScene();
    CleanupPhysicsClass();
}

void PhysicsManager::ResetToDefaults()
{
    if (!GetPhysicsModuleState().physics)
        return;
    m_Gravity = Vector3f(0, -9.81f, 0);
    m_BounceThreshold = 2;
    m_LayerCollisionMatrix.assign(kMaxLayers, 0xFFFFFFFFu);
    m_QueriesHitBackfaces = false;
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_EnablePCM = true;
    m_DefaultMaterial = PPtr<PhysicMaterial>();
    ApplyDefaultMaterial();
}

void PhysicsManager::ActivateAfterLoad(std::int32_t awakeMode)
{
    GlobalGameManager::ActivateAfterLoad(awakeMode);
    PhysicsModuleState& state = GetPhysicsModuleState();
    if (!state.physics)
        return;
    if (state.scene)
    {
        state.scene->setGravity(ToKit(m_Gravity));
        state.scene->setBounceThresholdVelocity(m_BounceThreshold);
    }
    if (GetPhysicsManagerInstance())
        ApplyDefaultMaterial();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    m_CachedDefaultMaterial = m_DefaultMaterial.Get();
    Velta::Kit::KitPhysics* physics = GetPhysicsModuleState().physics;
    Velta::Kit::KitMaterial* first = nullptr;
    if (!physics || physics->getMaterials(&first, 1, 0) != 1)
        return;
    if (m_CachedDefaultMaterial)
    {
        m_CachedDefaultMaterial->CopyToKitMaterial(first);
        return;
    }
    first->setDynamicFriction(0.6f);
    first->setStaticFriction(0.6f);
    first->setRestitution(0);
}

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kMaxLayers || layer2 < 0 || layer2 >= kMaxLayers)
    {
        char text[64];
        std::snprintf(text, sizeof text, "layer numbers must be between 0 and %d", kMaxLayers - 1);
        ErrorString(static_cast<const char*>(text));
        return false;
    }
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kMaxLayers || layer2 < 0 || layer2 >= kMaxLayers)
    {
        char text[64];
        std::snprintf(text, sizeof text, "layer numbers must be between 0 and %d", kMaxLayers - 1);
        ErrorString(static_cast<const char*>(text));
        return;
    }
    auto set = [&](int a, int b)
    {
        if (ignore)
            m_LayerCollisionMatrix[a] &= ~(1u << b);
        else
            m_LayerCollisionMatrix[a] |= 1u << b;
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool PhysicsManager::GetIgnoreCollision(const Velta::Kit::KitFilterData& a,
                                        const Velta::Kit::KitFilterData& b) const
{
    const std::uint64_t colliderA = (std::uint64_t(a.word3) << 32) | a.word1;
    const std::uint64_t colliderB = (std::uint64_t(b.word3) << 32) | b.word1;
    if (colliderA == 0 || colliderB == 0)
        return false;
    return false;
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (!GetPhysicsModuleState().physics)
        return;
    if (!(offset > 0))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (Velta::Kit::KitScene* scene = GetPhysicsModuleState().scene)
        scene->setGravity(ToKit(gravity));
}

int PhysicsManager::ClampRigidbodyDepth(int depth)
{
    if (depth < kDepthListCount - 1)
        return depth;
    ErrorString(
        "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    return kDepthListCount - 1;
}

void PhysicsManager::QueueColliderMessage(Collider& collider, const char* text, bool warning)
{
    ForgetColliderMessages(collider);
    m_DeferredMessages.push_back({&collider, text, warning});
}

void PhysicsManager::ForgetColliderMessages(const Collider& collider)
{
    m_DeferredMessages.erase(std::remove_if(m_DeferredMessages.begin(), m_DeferredMessages.end(),
                                            [&collider](const DeferredColliderMessage& message)
                                            { return message.collider == &collider; }),
                             m_DeferredMessages.end());
}

void PhysicsManager::ReportColliderMessages()
{
    std::vector<DeferredColliderMessage> messages;
    messages.swap(m_DeferredMessages);
    for (const DeferredColliderMessage& message : messages)
    {
        basic_string context = FormatSceneHierarchyPath(message.collider);
        if (const auto* meshCollider = dynamic_cast<const MeshCollider*>(message.collider))
            if (const Mesh* mesh = meshCollider->GetSharedMesh())
            {
                if (!context.empty())
                    context += ", ";
                context += DescribeMeshForMessage(*mesh);
            }
        basic_string text(message.text);
        if (!context.empty())
            text += " " + context;
        LogMessageOnce(text.c_str(), message.warning ? kLogFlagWarning : kLogFlagError,
                       message.collider->GetInstanceID());
    }
}

void PhysicsManager::FixedUpdate()
{
    ReportColliderMessages();
    PhysicsModuleState& state = GetPhysicsModuleState();
    if (!state.physics || !state.scene)
        return;
    Velta::Kit::KitScene& scene = *state.scene;
    if (scene.getSimulationStatistics().nbDynamicBodies == 0 && !IsVisualDebuggerConnected())
        return;
    const TimeManager* time = GetTimeManagerInstance();
    const float dt = time ? time->GetFixedDeltaTime() : 0.02f;
    CompletionTask& completion = GetSimulationCompletionTask();
    SnapshotInterpolation();
    // The vehicles' rays and updates run inside the step that follows.
    if (IVehicles* vehicles = GetIVehiclesInterface(); vehicles && vehicles->HasVehicles())
        vehicles->Update(dt);
    completion.Prepare(scene);
    scene.simulate(dt, &completion);
    completion.removeReference();
    completion.Wait();
    scene.fetchResults(true);
    ++m_SimulatedSteps;
    WriteBackPoses();
    DispatchSimulationEvents();
}

void PhysicsManager::AddRigidbody(Rigidbody& body)
{
    if (std::find(m_Bodies.begin(), m_Bodies.end(), &body) == m_Bodies.end())
        m_Bodies.push_back(&body);
    body.UpdateInterpolationRecord();
}

void PhysicsManager::RemoveRigidbody(Rigidbody& body)
{
    m_Bodies.erase(std::remove(m_Bodies.begin(), m_Bodies.end(), &body), m_Bodies.end());
    body.ReleaseInterpolationRecord();
    // Reports that name the body's colliders are dropped with it.
    for (QueuedCollision& queued : m_CollisionQueue)
        for (Rigidbody*& queuedBody : queued.record.bodies)
            if (queuedBody == &body)
                queuedBody = nullptr;
}

void PhysicsManager::WriteBackPoses()
{
    m_TransformMessagesEnabled = false;
    for (Rigidbody* body : m_Bodies)
    {
        Velta::Kit::KitRigidDynamic* actor = body->GetActor();
        if (!actor || actor->isSleeping() || body->GetIsKinematic() ||
            body->GetPoseFromTransform())
            continue;
        body->WritePoseToTransform();
    }
    m_TransformMessagesEnabled = true;
}

void PhysicsManager::onConstraintBreak(void* constraints, unsigned count)
{
    auto** joints = static_cast<Velta::Kit::KitJoint**>(constraints);
    for (unsigned i = 0; i < count; ++i)
        if (auto* joint = static_cast<Velta::Joint*>(joints[i]->userData))
            m_BrokenJointQueue.push_back(joint->GetInstanceID());
}
void PhysicsManager::onWake(Velta::Kit::KitRigidActor**, unsigned) {}
void PhysicsManager::onSleep(Velta::Kit::KitRigidActor**, unsigned) {}

void PhysicsManager::onContact(const Velta::Kit::KitContactPairHeader& header,
                               const Velta::Kit::KitContactPair* pairs, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
    {
        const Velta::Kit::KitContactPair& pair = pairs[i];
        QueuedCollision queued;
        queued.event = pair.events;
        Collision& record = queued.record;
        for (int side = 0; side < 2; ++side)
        {
            record.colliders[side] =
                pair.shapes[side] ? static_cast<Collider*>(pair.shapes[side]->userData) : nullptr;
            Velta::Kit::KitRigidActor* actor = header.actors[side];
            record.bodies[side] =
                actor && actor->isDynamic() ? static_cast<Rigidbody*>(actor->userData) : nullptr;
        }
        if (!record.colliders[0] || !record.colliders[1])
            continue;
        const Velta::Kit::KitVec3 v0 = header.velocitiesBeforeSolve[0],
                                  v1 = header.velocitiesBeforeSolve[1];
        record.relativeVelocity = Vector3f(v0.x - v1.x, v0.y - v1.y, v0.z - v1.z);
        for (unsigned p = 0; p < pair.contactCount; ++p)
        {
            const Velta::Kit::KitContactPairPoint& point = pair.points[p];
            record.contacts.push_back(
                {record.colliders[0], record.colliders[1],
                 Vector3f(point.position.x, point.position.y, point.position.z),
                 Vector3f(point.normal.x, point.normal.y, point.normal.z), point.separation});
            if (pair.flags & Velta::Kit::kKitContactPairHasImpulses)
                record.impulse += Vector3f(point.impulse.x, point.impulse.y, point.impulse.z);
        }
        m_CollisionQueue.push_back(std::move(queued));
    }
}

void PhysicsManager::onTrigger(Velta::Kit::KitTriggerPair* pairs, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
    {
        auto* trigger = pairs[i].triggerShape
                            ? static_cast<Collider*>(pairs[i].triggerShape->userData)
                            : nullptr;
        auto* other =
            pairs[i].otherShape ? static_cast<Collider*>(pairs[i].otherShape->userData) : nullptr;
        if (trigger && other)
            m_TriggerQueue.push_back(
                {trigger, other, pairs[i].status == Velta::Kit::kKitPairNotifyTouchFound});
    }
}

void PhysicsManager::DispatchSimulationEvents()
{
    for (const QueuedTrigger& trigger : m_TriggerQueue)
    {
        const EngineMessageId& message = trigger.entered ? kOnTriggerEnter : kOnTriggerExit;
        Collider* parties[2] = {trigger.trigger, trigger.other};
        for (int side = 0; side < 2; ++side)
        {
            GameObject* receiver = parties[side]->GetGameObject();
            if (!receiver)
                continue;
            MessageData data;
            data.SetData(parties[1 - side], nullptr);
            receiver->SendMessageToComponents(message, data);
        }
    }
    m_TriggerQueue.clear();
    for (QueuedCollision& queued : m_CollisionQueue)
    {
        const EngineMessageId* message =
            queued.event == Velta::Kit::kKitPairNotifyTouchFound      ? &kOnCollisionEnter
            : queued.event == Velta::Kit::kKitPairNotifyTouchPersists ? &kOnCollisionStay
                                                                      : &kOnCollisionExit;
        for (int side = 0; side < 2; ++side)
        {
            GameObject* receiver = queued.record.colliders[side]->GetGameObject();
            if (!receiver)
                continue;
            MessageData data;
            data.SetData(&queued.record, &MessageParameterTypes::Collision);
            data.secondWord = static_cast<std::uint64_t>(side);
            receiver->SendMessageToComponents(*message, data);
        }
    }
    m_CollisionQueue.clear();
    // A broken joint tells its game object once, with the force that broke it, and goes away.
    std::vector<std::int32_t> broken;
    broken.swap(m_BrokenJointQueue);
    for (std::int32_t instanceId : broken)
    {
        auto* joint = static_cast<Velta::Joint*>(
            InstanceIdToObjectOfType(instanceId, Velta::Joint::s_TypeRecord));
        if (!joint || !joint->GetKitJoint())
            continue;
        const float force = joint->GetKitJoint()->getForceMagnitude();
        joint->ReleaseKitJoint();
        if (GameObject* gameObject = joint->GetGameObject())
        {
            MessageData data;
            data.SetData(force, &MessageParameterTypes::Float);
            gameObject->SendMessageToComponents(kOnJointBreak, data);
        }
        DestroyObjectChecked(joint, false);
    }
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    if (!state.physics || !state.scene)
        return;
    state.scene->fetchResults(true);
    if (state.scene->getNbActors(Velta::Kit::kKitActorRigidDynamic |
                                 Velta::Kit::kKitActorRigidStatic) != 0)
        return;
    state.scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    CreatePhysicsScene(m_EnableAdaptiveForce, m_EnablePCM);
    ActivateAfterLoad(0);
}

template <class TransferFunction>
void PhysicsManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    if constexpr (TransferFunction::IsReading())
    {
        const bool kitExists = GetPhysicsModuleState().physics != nullptr;
        float sleepThreshold = m_SleepThreshold;
        transfer.Transfer(sleepThreshold, "m_SleepThreshold");
        if (kitExists)
            m_SleepThreshold = sleepThreshold;
        float contactOffset = m_DefaultContactOffset;
        transfer.Transfer(contactOffset, "m_DefaultContactOffset");
        SetDefaultContactOffset(contactOffset);
        int iterations = m_DefaultSolverIterations;
        transfer.Transfer(iterations, "m_DefaultSolverIterations");
        if (kitExists)
            m_DefaultSolverIterations = ClampSolverCount(iterations);
        int velocityIterations = m_DefaultSolverVelocityIterations;
        transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
        if (kitExists)
            m_DefaultSolverVelocityIterations = ClampSolverCount(velocityIterations);
    }
    else
    {
        transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
        transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
        transfer.Transfer(m_DefaultSolverIterations, "m_DefaultSolverIterations");
        transfer.Transfer(m_DefaultSolverVelocityIterations, "m_DefaultSolverVelocityIterations");
    }
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Transfer(m_EnablePCM, "m_EnablePCM");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
}

void PhysicsManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}
void PhysicsManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}
void PhysicsManager::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferRemapReferences(transfer);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
}
void PhysicsManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void PhysicsManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GlobalGameManager::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void PhysicsManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GlobalGameManager::TransferSafeRead(transfer);
    TransferFields(transfer);
}

PhysicsManager* GetPhysicsManagerInstance()
{
    return static_cast<PhysicsManager*>(ManagerFromSlot(kPhysicsManagerSlot));
}
