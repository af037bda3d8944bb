#pragma once

#include "Runtime/Objects/Component.h"

#include <cstdint>

class Mesh;

// Names the mesh of its game object and pushes it into the game object's mesh renderer.
class MeshFilter : public Velta::Component
{
public:
    static constexpr std::int32_t kPersistentTypeId = 33;
    static TypeRecord s_TypeRecord;

    MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void ActivateAfterLoad(std::int32_t awakeMode) override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void WillDestroy() override;

    // Gives the game object's mesh renderer the mesh when it has another one, then tells the
    // game object that the filter's mesh changed.
    void AssignMeshToRenderer();
    // The renderer gets the mesh even when it is the one it has.
    void SetSharedMesh(std::int32_t meshId);
    std::int32_t GetMeshID() const { return m_Mesh; }
    // The mesh, loaded on demand; null when the filter names none.
    Mesh* GetSharedMesh() const;
    // The filter's own mesh (Mesh::GetInstantiatedMesh), made its mesh when it is another one;
    // the mesh renderer's static batch range is kept across the change.
    Mesh* GetInstantiatedMesh();
    // Makes the mesh (or none) the filter's mesh.
    void SetInstantiatedMesh(Mesh* mesh);

    static void InitializeClass();
    static void CleanupClass() {}

protected:
    ~MeshFilter() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void SendFilterChanged();

    std::int32_t m_Mesh = 0;
};
