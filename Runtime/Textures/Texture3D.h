#pragma once

#include "Runtime/Textures/TexelBufferTexture.h"

struct ColorRGBA;


// A volume of width x height x depth texels with a 3D mip chain (every level halves all three
// sides), never in a compressed format.
class Texture3D : public TexelBufferTexture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 117;
    static constexpr int kMaxSize = 2048;
    static TypeRecord s_TypeRecord;

    Texture3D(MemLabelIdentifier label, ObjectCreationMode mode) : TexelBufferTexture(label, mode) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    int DataWidth() const override { return m_Width; }
    int DataHeight() const override { return m_Height; }
    int SliceCount() const override { return m_Depth; }
    int TextureDimension() const override { return 3; }

    bool InitStorage(int width, int height, int depth, std::int32_t format, bool mipmaps);
    void Apply(bool updateMipmaps);
    // Writes a whole mip level from colorCount colours; nothing is uploaded until Apply.
    bool SetPixels(int colorCount, const ColorRGBA* colors, int mipLevel);
    void RebuildMips();
    void UploadToGpu() override;
    void FillStreamedUploadCommand(AsyncUploadCommand& command, int skipMipLevels) override;

    // Bytes of the first levelCount mip levels of a volume.
    static std::uint64_t LevelsByteSize(int width, int height, int depth, std::int32_t format,
                                        int levelCount);
    int Depth() const { return m_Depth; }

protected:
    ~Texture3D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_Depth = 0;
};
