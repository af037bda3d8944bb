#include "Runtime/Physics3D/MeshCollider.h"

#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Meshes/MeshMessages.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Physics3D/MeshCooking.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>

using namespace Velta::Kit;

TypeRecord MeshCollider::s_TypeRecord;

namespace
{
constexpr const char* kConcaveTriggerError = "Triggers on concave MeshColliders are not supported";
constexpr const char* kConcaveTriggerMessage =
    "Non-convex MeshCollider cannot be used as a trigger in Velta 5.\nIf you want to use this mesh "
    "as a trigger you have to make the MeshCollider convex.";
constexpr const char* kConcaveDynamicMessage =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Velta 5.\nIf "
    "you want to use a non-convex mesh either make the Rigidbody kinematic or remove the "
    "Rigidbody component.";
// Off-diagonal entries of the world rotation-and-scale above this skew the mesh: the kit's
// per-axis mesh scale cannot express them.
constexpr float kSkewTolerance = 0.01f;
constexpr std::uint32_t kNonUniformScale = 0x2;

float ClampSkinWidth(float width)
{
    if (std::isnan(width))
        return MeshCollider::kMinSkinWidth;
    return std::clamp(width, MeshCollider::kMinSkinWidth, MeshCollider::kMaxSkinWidth);
}

bool NeedsPrivateCook(std::uint32_t transformType, const Matrix3x3f& w)
{
    if ((transformType & kNonUniformScale) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float value = w.Get(row, column);
            if (row == column ? value < 0 : std::fabs(value) > kSkewTolerance)
                return true;
        }
    return false;
}
} // namespace

MeshCollider::~MeshCollider()
{
    ReleaseShape();
    UnlinkLinks();
}

bool MeshCollider::IsActiveAndEnabled() const
{
    const GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActiveInHierarchy() && GetEnabled();
}

void MeshCollider::UnlinkLinks()
{
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->ForgetColliderMessages(*this);
    m_MeshNode.Unlink();
    if (m_KinematicBody)
        m_KinematicBody->RemoveKinematicDependentCollider(*this);
    m_KinematicBody = nullptr;
}

void MeshCollider::LinkToMesh(Mesh& mesh)
{
    if (m_MeshNode.mesh == &mesh)
        return;
    m_MeshNode.Unlink();
    mesh.AddUser(m_MeshNode);
}

void MeshCollider::OnMeshDeleted()
{
    // The mesh unlinks its users itself.
    ReleaseShape();
}

// A changed mesh only marks the collider: the next SetSharedMesh with it rebuilds the shape.
void HandleColliderMeshChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->m_MeshDirty = true;
}

void HandleColliderMeshDeleted(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->OnMeshDeleted();
}

MeshCollider::MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider(label, mode)
{
    m_MeshNode.owner = this;
}

void MeshCollider::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMesh, &HandleColliderMeshChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMeshDelete, &HandleColliderMeshDeleted,
                             &Mesh::s_TypeRecord);
}

void MeshCollider::ReleaseBeforeDestroy()
{
    UnlinkLinks();
    Collider::ReleaseBeforeDestroy();
}

void MeshCollider::ActivateAfterLoad(std::int32_t awakeMode)
{
    if (KitShape* shape = GetShape())
    {
        if (m_Convex != (shape->getGeometry().type == KitGeometryType::ConvexMesh))
            SetConvex(m_Convex);
        if (GetShape())
        {
            SetSharedMesh(m_Mesh.Get());
            SetSkinWidth(m_SkinWidth);
        }
    }
    Collider::ActivateAfterLoad(awakeMode);
}

void MeshCollider::CheckConsistency()
{
    Collider::CheckConsistency();
    m_SkinWidth = ClampSkinWidth(m_SkinWidth);
}

void MeshCollider::ResetToDefaults()
{
    // A collider added beside a mesh filter takes the filter's mesh.
    GameObject* gameObject = GetGameObject();
    const MeshFilter* filter = gameObject ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    if (m_Mesh.GetInstanceID() == 0 && filter != nullptr && filter->GetMeshID() != 0)
    {
        m_Mesh = PPtr<Mesh>(filter->GetMeshID());
        if (gameObject->IsActiveInHierarchy())
            RecreateShape();
    }
    m_Convex = false;
    m_InflateMesh = false;
    m_SkinWidth = 0.01f;
    m_MeshDirty = true;
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::SetConvex(bool convex)
{
    if (!convex && GetIsTrigger())
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    m_Convex = convex;
    const GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActiveInHierarchy())
        RecreateShape();
}

void MeshCollider::SetInflateMesh(bool inflate)
{
    m_InflateMesh = inflate;
    if (GetShape() && m_Convex)
        RecreateShape();
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = ClampSkinWidth(width);
    const GameObject* gameObject = GetGameObject();
    if (m_Convex && m_InflateMesh && m_SkinWidth != m_SkinWidthInUse && gameObject &&
        gameObject->IsActiveInHierarchy())
        RecreateShape();
}

void MeshCollider::SetSharedMesh(Mesh* mesh)
{
    const std::int32_t id = mesh ? mesh->GetInstanceID() : 0;
    if (id == m_MeshInUse && !m_MeshDirty)
        return;
    m_Mesh = PPtr<Mesh>(mesh);
    if (IsActiveAndEnabled())
        RecreateShape();
}

KitMeshBase* MeshCollider::GetOwnedKitMesh() const
{
    return GetShape() && !m_SharedKitMesh ? m_OwnedKitMesh : nullptr;
}

KitMeshBase* MeshCollider::GetKitMesh(KitVec3& scale, bool& shared)
{
    Mesh* mesh = m_Mesh.Get();
    const GameObject* gameObject = GetGameObject();
    const auto* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    if (!mesh || !transform || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    const std::uint32_t type = transform->WorldTransformType();
    const Matrix3x3f w = transform->WorldRotationAndScale();
    // Stored widths reach here before the consistency check may have run.
    m_SkinWidth = ClampSkinWidth(m_SkinWidth);
    if (m_InflateMesh)
        m_SkinWidthInUse = m_SkinWidth;
    if (m_InflateMesh || NeedsPrivateCook(type, w))
    {
        if (!mesh->IsReadable())
        {
            ErrorStringObject("This MeshCollider requires the mesh to be marked as readable in "
                              "order to be usable with the given transform.",
                              GetInstanceID());
            return nullptr;
        }
        shared = false;
        scale = {1, 1, 1};
        return CookKitMesh(*mesh, m_Convex, m_InflateMesh, Matrix4x4f(w), type, m_SkinWidth);
    }
    shared = true;
    scale = {w.Get(0, 0), w.Get(1, 1), w.Get(2, 2)};
    return static_cast<KitMeshBase*>(m_Convex ? mesh->GetConvexCollisionMesh()
                                              : mesh->GetTriangleCollisionMesh());
}

KitGeometry MeshCollider::MeshGeometry(KitMeshBase* mesh, const KitVec3& scale) const
{
    if (m_Convex)
        return KitGeometry::ConvexMesh(static_cast<KitConvexMesh*>(mesh), scale);
    return KitGeometry::TriangleMesh(static_cast<KitTriangleMesh*>(mesh), scale);
}

bool MeshCollider::MayAttachConcave()
{
    Rigidbody* body = FindNearestRigidbody();
    if (body)
    {
        if (m_KinematicBody && m_KinematicBody != body)
            m_KinematicBody->RemoveKinematicDependentCollider(*this);
        body->AddKinematicDependentCollider(*this);
        m_KinematicBody = body;
    }
    const char* refusal = nullptr;
    if (body && !body->GetIsKinematic())
        refusal = kConcaveDynamicMessage;
    else if (GetIsTrigger())
        refusal = kConcaveTriggerMessage;
    if (!refusal)
        return true;
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->QueueColliderMessage(*this, refusal, false);
    return false;
}

void MeshCollider::RecreateShape()
{
    ReleaseShape();
    if (!IsActiveAndEnabled())
        return;
    m_MeshInUse = m_Mesh.GetInstanceID();
    m_InflationInUse = m_InflateMesh;
    KitVec3 scale{1, 1, 1};
    bool shared = true;
    KitMeshBase* mesh = GetKitMesh(scale, shared);
    if (!mesh)
        return;
    m_SharedKitMesh = shared;
    LinkToMesh(*m_Mesh.Get());
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->ForgetColliderMessages(*this);
    if (m_Convex || MayAttachConcave())
    {
        m_PendingGeometry = MeshGeometry(mesh, scale);
        Collider::RecreateShape();
        m_PendingGeometry = KitGeometry();
    }
    // The shape holds its own reference; the collider keeps its cook's until the shape goes.
    if (!shared && GetShape())
        m_OwnedKitMesh = mesh;
    else if (!shared)
        mesh->release();
    m_MeshDirty = false;
}

void MeshCollider::ReleaseShape()
{
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->ForgetColliderMessages(*this);
    KitMeshBase* owned = GetOwnedKitMesh();
    Collider::ReleaseShape();
    if (owned)
        owned->release();
    m_OwnedKitMesh = nullptr;
    m_MeshDirty = false;
}

bool MeshCollider::MakeGeometry(const Vector3f&, KitGeometry& geometry, Vector3f& center,
                                Quaternionf& axis) const
{
    geometry = m_PendingGeometry;
    center = Vector3f();
    axis = Quaternionf::identity;
    return m_PendingGeometry.triangleMesh || m_PendingGeometry.convexMesh;
}

bool MeshCollider::GetShapeOffset(const Vector3f&, Vector3f& center, Quaternionf& axis) const
{
    center = Vector3f();
    axis = Quaternionf::identity;
    return true;
}

void MeshCollider::ScaleChanged()
{
    KitShape* shape = GetShape();
    if (!shape)
        return;
    KitVec3 scale{1, 1, 1};
    bool shared = true;
    KitMeshBase* mesh = GetKitMesh(scale, shared);
    const KitGeometry geometry = mesh ? MeshGeometry(mesh, scale) : KitGeometry();
    if (!mesh || !geometry.isValid())
    {
        VELTA_LOG_ENTRY("Setting scale failed, ignoring request. Please check all scaling axes "
                        "are non-zero.",
                        kLogFlagWarning, GetInstanceID());
        if (mesh && !shared)
            mesh->release();
        return;
    }
    KitMeshBase* old = GetOwnedKitMesh();
    shape->setGeometry(geometry);
    if (old)
        old->release();
    m_SharedKitMesh = shared;
    m_OwnedKitMesh = shared ? nullptr : mesh;
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

template <class TransferFunction>
void MeshCollider::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Transfer(m_InflateMesh, "m_InflateMesh");
    transfer.Align();
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

void MeshCollider::TransferWrite(StreamWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
void MeshCollider::TransferRead(StreamReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
void MeshCollider::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Collider::TransferRemapReferences(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}
void MeshCollider::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Component::TransferBuildTypeTree(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
void MeshCollider::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Component::TransferReadSwapped(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
void MeshCollider::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Component::TransferSafeRead(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
