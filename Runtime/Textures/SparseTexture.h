#pragma once

#include "Runtime/Textures/Texture.h"

// A 2D texture whose device texture is made in tiles. Here it is a loadable, storable and
// releasable asset; nothing makes its device texture yet.
class SparseTexture : public Texture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 171;
    static TypeRecord s_TypeRecord;

    SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    int DataWidth() const override { return m_Width; }
    int DataHeight() const override { return m_Height; }
    int TextureDimension() const override { return 2; }
    void UnloadFromGfxDevice(bool) override { DropGpuTexture(); }
    void ReloadToGfxDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }

    void DropGpuTexture();
    int TileWidth() const { return m_TileWidth; }
    int TileHeight() const { return m_TileHeight; }
    std::int32_t Format() const { return m_Format; }
    bool IsCreated() const { return m_IsCreated; }
    void SetDescription(int width, int height, int mipCount, std::int32_t format);

protected:
    ~SparseTexture() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_TileWidth = 1;
    std::int32_t m_TileHeight = 1;
    std::int32_t m_Format = 5;
    bool m_IsCreated = false;
};
