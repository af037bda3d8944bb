#pragma once

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics3D/Collider.h"

#include "Platform/PhysicsKit/KitGeometry.h"

struct MessageData;

namespace Velta::Kit
{
class KitMeshBase;
}

// A collider whose shape is a mesh: the kit's triangle mesh for static and kinematic use, or
// the convex hull of the mesh's vertices. The mesh's own cooked meshes are shared when the
// transform's scale is a plain per-axis scale; skewing scales and inflated hulls cook a private
// copy with the transform baked in.
class MeshCollider : public Collider
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr float kMinSkinWidth = 1.00000005e-20f;
    static constexpr float kMaxSkinWidth = 3.4028233e38f;

    MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void SetIsTrigger(bool trigger) override;
    void RecreateShape() override;
    void ReleaseShape() override;

    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetInflateMesh() const { return m_InflateMesh; }
    void SetInflateMesh(bool inflate);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width);
    Mesh* GetSharedMesh() const { return m_Mesh.Get(); }
    void SetSharedMesh(Mesh* mesh);
    std::int32_t GetSharedMeshId() const { return m_Mesh.GetInstanceID(); }
    // The kit mesh this collider cooked for itself; null without a shape or when the shape uses
    // the mesh's shared cooked mesh.
    Velta::Kit::KitMeshBase* GetOwnedKitMesh() const;
    bool IsMeshDirty() const { return m_MeshDirty; }
    // The rigid body that re-creates this collider's shape when it turns kinematic or dynamic.
    void ForgetKinematicBody() { m_KinematicBody = nullptr; }

protected:
    ~MeshCollider() override;
    bool MakeGeometry(const Vector3f& lossyScale, Velta::Kit::KitGeometry& geometry,
                      Vector3f& scaledCenter, Quaternionf& axisRotation) const override;
    bool GetShapeOffset(const Vector3f& lossyScale, Vector3f& center,
                        Quaternionf& axis) const override;
    void ScaleChanged() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    friend void HandleColliderMeshChanged(Object*, std::int32_t, MessageData&);
    friend void HandleColliderMeshDeleted(Object*, std::int32_t, MessageData&);
    void OnMeshDeleted();
    Velta::Kit::KitMeshBase* GetKitMesh(Velta::Kit::KitVec3& scale, bool& shared);
    Velta::Kit::KitGeometry MeshGeometry(Velta::Kit::KitMeshBase* mesh,
                                         const Velta::Kit::KitVec3& scale) const;
    // Non-convex meshes attach only to kinematic bodies and never as triggers.
    bool MayAttachConcave();
    void LinkToMesh(Mesh& mesh);
    void UnlinkLinks();
    bool IsActiveAndEnabled() const;

    bool m_Convex = false;
    bool m_InflateMesh = false;
    float m_SkinWidth = 0.01f;
    PPtr<Mesh> m_Mesh;

    std::int32_t m_MeshInUse = 0;
    bool m_InflationInUse = false;
    float m_SkinWidthInUse = 0;
    bool m_SharedKitMesh = false;
    bool m_MeshDirty = true;
    Velta::Kit::KitMeshBase* m_OwnedKitMesh = nullptr;
    Velta::Kit::KitGeometry m_PendingGeometry;
    Rigidbody* m_KinematicBody = nullptr;
    // The place in the user list of the mesh the shape was cooked from.
    MeshUserNode m_MeshNode;
};
