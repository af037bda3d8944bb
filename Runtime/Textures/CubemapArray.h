#pragma once

#include "Runtime/Textures/TexelBufferTexture.h"

// An array of cube maps: cubemap count x 6 square faces of one size and format in one buffer,
// uploaded as one device texture.
class CubemapArray : public TexelBufferTexture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 188;
    static TypeRecord s_TypeRecord;

    CubemapArray(MemLabelIdentifier label, ObjectCreationMode mode)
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
    int DataHeight() const override { return m_Width; }
    int SliceCount() const override { return m_CubemapCount * 6; }
    int TextureDimension() const override { return 6; }

    // The height is validated but faces are square: only the width is kept.
    bool InitStorage(int width, int height, int cubemapCount, std::int32_t format, bool mipmaps);
    void Apply(bool updateMipmaps);
    void RebuildMips();
    void UploadToGpu() override;
    void FillStreamedUploadCommand(AsyncUploadCommand& command, int skipMipLevels) override;

    virtual int CubemapCount() const { return m_CubemapCount; }
    std::uint32_t FaceDataSize() const { return m_FaceDataSize; }

protected:
    ~CubemapArray() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_CubemapCount = 0;
    std::uint32_t m_FaceDataSize = 0;
};
