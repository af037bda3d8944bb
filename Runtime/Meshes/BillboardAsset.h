#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/NamedObject.h"

#include <cstdint>

// The geometry of a billboard asset, held by reference so that drawing on other threads keeps
// the block it started with while the asset changes.
class SharedBillboardData : public ThreadSharedObject
{
public:
    explicit SharedBillboardData(MemLabelIdentifier label);
    static SharedBillboardData* Create(MemLabelIdentifier label);

    float width = 0.0f;
    float height = 0.0f;
    float bottom = 0.0f;
    // One record per viewing direction, handed to the shader unchanged.
    dynamic_array<Vector4f> imageTexCoords;
    dynamic_array<Vector2f> vertices;
    dynamic_array<std::uint16_t> indices;
};

// A billboard user's place in its asset's list: circular, new nodes at the front. The owner
// is told when the asset changes or goes away.
struct BillboardUserNode
{
    BillboardUserNode* next = nullptr;
    BillboardUserNode* previous = nullptr;
    AssetUser* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
    void Unlink();
};

// A flat cut-out turned towards the viewer: an outline mesh, one atlas image per viewing
// direction, the cut-out's size and the material that draws it.
class BillboardAsset : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 226;
    static TypeRecord s_TypeRecord;

    BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetToDefaults() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The current block with one more reference, which the caller releases.
    SharedBillboardData* AcquireSharedData();
    const SharedBillboardData& GetSharedData() const { return *m_Data; }
    // Copies the block first when anyone else holds it; the result is this asset's own.
    SharedBillboardData& UnshareData();
    AABB GetLocalBounds() const;

    std::int32_t GetMaterialID() const { return m_Material; }
    void SetMaterialID(std::int32_t id) { m_Material = id; }

    // Links the node at the front of the user list.
    void AddUser(BillboardUserNode& node);
    // Calls OnAssetChanged on every user, oldest first.
    void NotifyChanged();

protected:
    ~BillboardAsset() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    SharedBillboardData* m_Data = nullptr;
    std::int32_t m_Material = 0;
    BillboardUserNode m_Users;
};

// The asset an id names, loaded on demand; null for 0 or another kind of object.
BillboardAsset* ResolveBillboardAsset(std::int32_t instanceId);
