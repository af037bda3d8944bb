#pragma once

#include "Runtime/Textures/TexelBufferTexture.h"

// m_Depth slices of one size and format, each with its own mip chain, sampled by slice index.
class Texture2DArray : public TexelBufferTexture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 187;
    static TypeRecord s_TypeRecord;

    Texture2DArray(MemLabelIdentifier label, ObjectCreationMode mode)
        : TexelBufferTexture(label, mode)
    {
    }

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
    int TextureDimension() const override { return 5; }

    bool InitStorage(int width, int height, int depth, std::int32_t format, bool mipmaps);
    void Apply(bool updateMipmaps);
    void RebuildMips();
    void UploadToGpu() override;
    void FillStreamedUploadCommand(AsyncUploadCommand& command, int skipMipLevels) override;

    std::uint64_t SliceDataSize() const { return m_SliceDataSize; }

protected:
    ~Texture2DArray() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_Depth = 0;
    std::uint64_t m_SliceDataSize = 0;
};
