#pragma once

#include "Runtime/Textures/Texture.h"

#include <cstddef>

// A 2D texture whose device texture is made in tiles: Create makes the device texture with
// nothing committed, UpdateTile fills one tile of a level (committing its memory) and
// UnloadTile gives a tile's memory back.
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

    // Makes the device texture (dropping an earlier one) and takes the device's tile size.
    // A mip count below 1 or above the full chain means the full chain. False, with an
    // error, when the device has no sparse textures or the size or format is refused.
    bool Create(int width, int height, std::int32_t format, int mipCount);
    // The data holds the tile's pixels clamped to the level's size, rows packed.
    void UpdateTile(int tileX, int tileY, int mip, const std::uint8_t* data, std::size_t size);
    void UnloadTile(int tileX, int tileY, int mip);

protected:
    ~SparseTexture() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // The tile's pixel size at the mip, clamped to the level; false, with an error naming
    // the operation, when the texture is not created or the tile lies outside the level.
    bool TileExtent(const char* operation, int tileX, int tileY, int mip, int& width,
                    int& height) const;

    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_TileWidth = 1;
    std::int32_t m_TileHeight = 1;
    std::int32_t m_Format = 5;
    bool m_IsCreated = false;
};
