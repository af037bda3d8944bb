#pragma once

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/BillboardAsset.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <cstdint>

struct RendererUpdateData;
struct TransformAccess;

// Places one billboard asset in the scene: position, horizontal and vertical scale and the
// rotation about the vertical axis come from the Transform; the asset's material draws it.
class BillboardRenderer : public Renderer, public AssetUser
{
public:
    static constexpr std::int32_t kPersistentTypeId = 227;
    static TypeRecord s_TypeRecord;

    BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    int MaterialCount() const override;
    std::int32_t MaterialIdAt(int index) const override;
    int BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args) override;

    void OnAssetDestroyed() override;
    void OnAssetChanged() override;

    // Follows the asset m_Billboard names.
    void RefreshAsset();
    void SetBillboard(std::int32_t assetId);
    std::int32_t GetBillboardID() const { return m_Billboard; }
    BillboardAsset* GetCachedAsset() const { return m_Asset; }
    // Horizontal scale, vertical scale, rotation about the vertical axis, a fourth value.
    const Vector4f& GetBillboardParameters() const { return m_Parameters; }
    void UpdateBounds();
    // Places the renderer from its Transform: unrotated world matrix, parameters, world box.
    void UpdateFromTransform(RendererUpdateData& data);

    static void InitializeClass();
    static void CleanupClass() {}

protected:
    ~BillboardRenderer() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    static void UpdateJob(RendererUpdateData& data, const TransformAccess* items, int count);

    std::int32_t m_Billboard = 0;
    BillboardUserNode m_UserNode;
    BillboardAsset* m_Asset = nullptr;
    Vector4f m_Parameters{1.0f, 1.0f, 0.0f, 0.0f};
};
