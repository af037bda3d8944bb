#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Textures/Procedural/SubstanceOutputDesc.h"
#include "Runtime/Textures/Procedural/SubstanceOutputTexture.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

class GfxDevice;
class ProceduralMaterial;

// The size, mip levels and format of one procedural image.
struct TextureParameters
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t mipLevels = 0;
    std::int32_t textureFormat = 64;

    static const char* TypeName() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// A texture that receives one output of a procedural material: its output descriptor, the
// image now on the device and the baked image shown until the first output arrives.
class ProceduralTexture : public Texture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 186;
    static TypeRecord s_TypeRecord;

    ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void PrepareOnLoadThread() override;
    bool SkipInUnusedAssetScan() const override { return false; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    bool HasMips() const override { return m_TextureParameters.mipLevels != 1; }
    int MipCount() const override { return m_TextureParameters.mipLevels; }
    int DataWidth() const override { return m_TextureParameters.width; }
    int DataHeight() const override { return m_TextureParameters.height; }
    int TextureDimension() const override { return 2; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void ReloadToGfxDevice() override;
    bool ExtractImage(ImageView& destination, int blitMode, bool useNearestMip,
                      int imageIndex) const override;

    // A new texture showing the source's output for another material (or none), named like it.
    static ProceduralTexture* CreateCopy(const ProceduralTexture& source, ProceduralMaterial* owner);

    // The device copy: the baked image (whose bytes are then let go), a 1 x 1 placeholder, or
    // none.
    void UploadBakedData();
    void UploadPlaceholder();
    void DropDeviceTexture();
    // Main thread: uploads a computed output as the texture's image and keeps a readable copy
    // of its first level when the owner is readable and the output uncompressed.
    void ApplyOutput(const SubstanceOutputTexture& output);
    bool HasGeneratedImage() const { return m_HasGeneratedImage; }
    void ForgetGeneratedImage() { m_HasGeneratedImage = false; }
    // The owner's texture properties that still name the texture this one was copied from now
    // name this one.
    void RebindMaterialProperties();

    std::int32_t GetSubstanceMaterialID() const { return m_SubstanceMaterial; }
    void SetSubstanceMaterialID(std::int32_t id) { m_SubstanceMaterial = id; }
    std::int32_t GetOwnerID() const { return m_Owner; }
    void SetOwnerID(std::int32_t id) { m_Owner = id; }
    // The readable copy as 32-bit RGBA (width x height x 4 bytes of the baked size): only for
    // uncompressed outputs of a readable owner; warns and fails otherwise.
    bool ReadPixels32(std::uint8_t* destination) const;

    // The descriptor a material's record keeps: this one with the texture's usage mode and
    // whether it holds a generated image.
    SubstanceOutputDesc TakeDescriptor() const;
    SubstanceOutputDesc& GetOutputDesc() { return m_Output; }
    const SubstanceOutputDesc& GetOutputDesc() const { return m_Output; }
    TextureParameters& GetTextureParameters() { return m_TextureParameters; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    dynamic_array<std::uint8_t>& GetBakedData() { return m_BakedData; }

protected:
    ~ProceduralTexture() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // Texel size, the upload (with a device) and the texture id's registration.
    void UploadImage(GfxDevice* device, const std::uint8_t* data, std::int64_t size,
                     const TextureParameters& image);

    std::int32_t m_SubstanceMaterial = 0;
    std::int32_t m_Owner = 0;
    TextureParameters m_TextureParameters;
    dynamic_array<std::uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    std::int32_t m_SourceTextureId = 0;
    SubstanceOutputDesc m_Output;
    bool m_HasGeneratedImage = false;
};
