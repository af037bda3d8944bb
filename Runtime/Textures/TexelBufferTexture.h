#pragma once

#include "Runtime/Textures/TexelBuffer.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

// What the texture shapes with one contiguous CPU buffer and one device texture share (2D
// arrays, cube-map arrays, 3D textures): the buffer, the device texture's life, unloading and
// reloading for device resets, and the extraction of the first image.
class TexelBufferTexture : public Texture
{
public:
    TexelBufferTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void PrepareOnLoadThread() override;
    void ResetToDefaults() override;
    bool IsReloadable() const override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void ReloadToGfxDevice() override;
    bool ExtractImage(ImageView& destination, int blitMode, bool useNearestMip,
                      int imageIndex) const override;

    virtual void UploadToGpu() = 0;
    void DropGpuTexture();

    std::int32_t Format() const { return m_Format; }
    const std::uint8_t* GetData() const { return m_Data.Data(); }
    std::uint8_t* GetData() { return m_Data.Data(); }
    std::uint64_t DataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_UploadedToGfxDevice; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void MakeDeviceOnly()
    {
        m_IsReadable = false;
        m_IsDeviceOnly = true;
    }

protected:
    ~TexelBufferTexture() override;

    // The part of a streamed upload command every one-buffer shape fills alike.
    void FillCommonStreamedUpload(AsyncUploadCommand& command, std::uint64_t totalSize);

    // Replaces the CPU copy (and drops the device texture).
    void ReplaceData(std::uint8_t* memory, std::uint64_t size);
    // After an upload: registers the id, applies the sampler, names the device texture and gives
    // up the CPU copy of a texture that is not readable.
    void FinishUpload();
    // The texel byte count of a stored form; the texels follow. Reads size the buffer first.
    template <class TransferFunction>
    void TransferTexels(TransferFunction& transfer, std::uint64_t extraBytes);

    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_Format = 5;
    TexelBuffer m_Data;
    std::uint64_t m_DataSize = 0;
    bool m_UploadedToGfxDevice = false;
    bool m_IsReadable = true;
    bool m_IsDeviceOnly = false;
};
