#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

class SharedTextureData;
struct AtlasRect;
struct ColorRGBA32;
struct ColorRGBA;

// A texture with a two-dimensional image, optional mip levels and optionally several images of
// equal size. The texels stay on the CPU (shared copy-on-write with the device's upload queue)
// while the texture is readable. When the device cannot use the data size unchanged, the upload
// makes a device-sized copy and usually a second, unscaled device texture.
class Texture2D : public Texture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 28;
    static TypeRecord s_TypeRecord;

    // Storage option bits.
    enum : std::uint32_t
    {
        kStorageMipmaps = 1u << 0,
        kStorageDontFill = 1u << 2,
        kStorageKeepDeviceTexture = 1u << 3,
        kStorageNativeTexture = 1u << 4,
    };
    static constexpr int kMaxSize = 16384;

    Texture2D(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void PrepareOnLoadThread() override;
    void ResetToDefaults() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void ReapplySamplerSettings() override;
    std::uint32_t TextureIdOf() const override;
    int Width() const override { return m_GLWidth; }
    int Height() const override { return m_GLHeight; }
    std::pair<float, float> TexelSize() const override;
    bool CanUseNpotSize() const override;
    bool IsReloadable() const override;
    int DataWidth() const override { return m_Width; }
    int DataHeight() const override { return m_Height; }
    int TextureDimension() const override { return m_TextureDimension; }
    void FillStreamedUploadCommand(AsyncUploadCommand& command, int skipMipLevels) override;
    bool CompleteStreamedUpload() override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void ReloadToGfxDevice() override;
    bool ExtractImage(ImageView& destination, int blitMode, bool useNearestMip,
                      int imageIndex) const override;
    // Level `level` of image 0, decoded when compressed, fitted into the destination by the
    // blit mode. False without CPU image data.
    bool ExtractLevel(const ImageView& destination, int level, int blitMode) const;

    // Packs the textures into the atlas (at most maxAtlasSize a side, and no more than the
    // device allows) and gives each its normalised rectangle in rects; a null texture gets a
    // zero rectangle and the same texture twice shares one place. With finish set the atlas's
    // mip levels are rebuilt (uncompressed atlases) and it is uploaded, made unreadable when
    // asked. False when the textures cannot fit or the atlas cannot be made.
    static bool PackTextures(Texture2D& atlas, int maxAtlasSize, int count,
                             Texture2D* const* textures, AtlasRect* rects, int padding,
                             bool finish, bool makeNoLongerReadable);

    virtual void UploadToGpu(bool ignored = false);
    // The stored format; -1 until storage is initialised.
    std::int32_t TextureFormat() const { return m_TextureFormat; }
    virtual bool InitStorage(int width, int height, std::int32_t format, std::uint32_t flags,
                             int imageCount, int mipCount, void* nativeTexture = nullptr);
    void ApplyAndUpload();
    void Upload() { UploadToGpu(); }
    virtual void RebuildMips();
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    bool Resize(int width, int height, std::int32_t format, bool mipmap);

    // Copy-on-write: the CPU image becomes private to this texture before any write.
    void UnshareImageData();
    // Keeps the CPU image's sizes but gives up its texels, as a texture whose texels are
    // streamed from a resource file is stored.
    void DropTexelsKeepingSizes();
    bool GetImageReference(ImageView& view, int imageIndex, int mipLevel);
    int FullDataMipCount() const;

    // Visits every pixel of level 0 of the CPU image, bottom row first, handing the function
    // (texture, pixel, x, y, width, height) a pointer in bytes or in 16-bit units.
    struct PixelCallback
    {
        void (*function)(Texture2D& texture, std::uint8_t* pixel, int x, int y, int width, int height);
    };
    struct PixelCallback16
    {
        void (*function)(Texture2D& texture, std::uint16_t* pixel, int x, int y, int width, int height);
    };
    void ForEachPixel(const PixelCallback& callback);
    void ForEachPixel16(const PixelCallback16& callback);

    // Script pixel access: each checks that there are texels to reach (reporting once per
    // texture when there are none) and the image index and mip level.
    bool CheckPixelAccess();
    void SetPixel(int imageIndex, int x, int y, const ColorRGBA& color);
    ColorRGBA GetPixelBilinear(int imageIndex, float u, float v);
    void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBA* colors,
                   int mipLevel, int imageIndex);
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBA* colors,
                   int imageIndex);
    bool GetPixelsBlock32(int x, int y, int width, int height, int mipLevel, ColorRGBA32* colors,
                          int imageIndex);
    // Copies a rectangle of the current render target into level 0 of an image (no upload).
    void ReadPixels(int imageIndex, int sourceX, int sourceY, int width, int height,
                    int destinationX, int destinationY, bool flipVertically,
                    bool recalculateMipmaps);
    // Kind 0 PNG, 1 JPEG (quality), 2 EXR (flags).
    bool EncodeTo(dynamic_array<std::uint8_t>& output, int kind, int qualityOrFlags);

    // Whole-level 8-bit RGBA access of image 0.
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int count);
    bool GetPixels32(int mipLevel, ColorRGBA32* destination, int capacity);

    SharedTextureData* GetImageData() const { return m_ImageData; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_UploadedToGfxDevice; }
    bool HasUnscaledTexture() const { return m_HasUnscaledTexture; }
    std::uint32_t StorageFlags() const { return m_StorageFlags; }
    int ImageCount() const { return m_ImageCount; }
    std::int64_t CompleteImageSize() const { return m_CompleteImageSize; }
    // The format in effect: the CPU image's, else the stored one (unset read as ARGB32).
    std::int32_t EffectiveFormat() const;

protected:
    ~Texture2D() override;

    void ReleaseImageData();
    struct LevelTexelsView
    {
        std::uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        std::int32_t format = 0;
    };
    bool LevelForRead(int mipLevel, int imageIndex, LevelTexelsView& level);
    void MarkUploaded() { m_UploadedToGfxDevice = true; }
    std::int32_t StoredWidth() const { return m_Width; }
    std::int32_t StoredHeight() const { return m_Height; }

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void ReadImageData(TransferFunction& transfer, int width, int height, std::int32_t format,
                       std::int32_t imageSize, int imageCount, int mipCount);

    void PrepareUploadImages(SharedTextureData*& main, SharedTextureData*& unscaled);
    void ApplySettingsTo(std::uint32_t id, bool hasMips, bool npot);

    SharedTextureData* m_ImageData = nullptr;
    std::int32_t m_TextureDimension = 0;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_TextureFormat = -1;
    std::int32_t m_CompleteImageSize = 0;
    std::int32_t m_ImageCount = 0;
    std::int32_t m_GLWidth = 0;
    std::int32_t m_GLHeight = 0;
    std::uint32_t m_StorageFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_UploadedToGfxDevice = false;
    bool m_HasUnscaledTexture = false;
    bool m_IsReadable = true;
    bool m_IsDeviceOnly = false;
    bool m_ReportedNoAccess = false;
    std::uint32_t m_UnscaledTexID;
};
