#pragma once

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

// One cube of six square faces: a 2D texture whose CPU image always holds six images (face i is
// image i in the device's face order), stored with the six 2D textures it was made from.
class Cubemap : public Texture2D
{
public:
    static constexpr std::int32_t kPersistentTypeId = 89;
    static TypeRecord s_TypeRecord;

    Cubemap(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    int SliceCount() const override { return 6; }
    int TextureDimension() const override { return 4; }
    void UploadToGpu(bool ignored = false) override;
    void FillStreamedUploadCommand(AsyncUploadCommand& command, int skipMipLevels) override;
    // Faces must be square; the image count is always 6.
    bool InitStorage(int width, int height, std::int32_t format, std::uint32_t flags,
                     int imageCount, int mipCount, void* nativeTexture = nullptr) override;
    void RebuildMips() override;

    const std::vector<PPtr<Texture2D>>& SourceTextures() const { return m_SourceTextures; }

protected:
    ~Cubemap() override = default;

private:
    template <class TransferFunction>
    void TransferSources(TransferFunction& transfer);

    std::vector<PPtr<Texture2D>> m_SourceTextures;
};
