#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class MTLDevice;

// What a texture is made of.
struct MTLTextureProperties
{
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    NSUInteger width = 1;
    NSUInteger height = 1;
    NSUInteger depth = 1;
    NSUInteger mipmapLevelCount = 1;
    NSUInteger arrayLength = 1;
    NSUInteger sampleCount = 1;
    NSUInteger usage = MTLTextureUsageShaderRead;
    MTLResourceOptions resourceOptions = MTLResourceStorageModeShared;
};

// The properties of a texture to make, set directly.
class MTLTextureDescriptor : public MTLObject, public MTLTextureProperties
{
public:
    // An autoreleased descriptor of a two-dimensional texture, with a full mip chain when asked.
    static MTLTextureDescriptor* texture2DDescriptorWithPixelFormat(MTLPixelFormat format,
                                                                    NSUInteger width,
                                                                    NSUInteger height,
                                                                    bool mipmapped);
    bool respondsToSelector(const char* selector) const override;
};

// An image in device memory. Its contents are reached through `replaceRegion` and `getBytes`,
// which wait for the copy they make; like Metal, they do not wait for queued GPU work.
// Compressed data the driver cannot sample is stored decoded; the texture keeps the uploaded
// blocks beside it, so that `getBytes` gives back blocks as Metal does, until the GPU or a
// pixel upload through a view writes that level and slice.
class MTLTexture : public MTLObject
{
public:
    static MTLTexture* Create(MTLDevice* device, const MTLTextureProperties& descriptor);

    MTLTextureType textureType() const { return m_Descriptor.textureType; }
    MTLPixelFormat pixelFormat() const { return m_Descriptor.pixelFormat; }
    NSUInteger width() const { return m_Descriptor.width; }
    NSUInteger height() const { return m_Descriptor.height; }
    NSUInteger depth() const { return m_Descriptor.depth; }
    NSUInteger mipmapLevelCount() const { return m_Descriptor.mipmapLevelCount; }
    NSUInteger arrayLength() const { return m_Descriptor.arrayLength; }
    NSUInteger sampleCount() const { return m_Descriptor.sampleCount; }
    NSUInteger usage() const { return m_Descriptor.usage; }
    MTLDevice* device() const { return m_Device; }
    const char* label() const { return m_Label.c_str(); }
    void setLabel(const char* label) { m_Label = label ? label : ""; }
    // The texture a view was made of, or null.
    MTLTexture* parentTexture() const { return m_Parent; }

    // Views share the texture's memory, seen through another pixel format of the same size (and,
    // for the second form, another type, levels and slices). Null, with the cause printed, for
    // formats of another size or ranges outside the texture.
    MTLTexture* newTextureViewWithPixelFormat(MTLPixelFormat format);
    MTLTexture* newTextureViewWithPixelFormat(MTLPixelFormat format, MTLTextureType type, NSRange levels,
                                              NSRange slices);

    void replaceRegion(MTLRegion region, NSUInteger level, NSUInteger slice, const void* bytes,
                       NSUInteger bytesPerRow, NSUInteger bytesPerImage);
    void replaceRegion(MTLRegion region, NSUInteger level, const void* bytes, NSUInteger bytesPerRow)
    {
        replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    void getBytes(void* bytes, NSUInteger bytesPerRow, NSUInteger bytesPerImage, MTLRegion region,
                  NSUInteger level, NSUInteger slice) const;
    // For the layer's encoders: pixels of the level and slice (a 3D level: all its planes) were
    // written other than by block uploads, so its kept blocks no longer describe it.
    void ForgetKeptBlocks(NSUInteger level, NSUInteger slice);
    void getBytes(void* bytes, NSUInteger bytesPerRow, MTLRegion region, NSUInteger level) const
    {
        getBytes(bytes, bytesPerRow, 0, region, level, 0);
    }

    // For the layer's encoders: the VkImage (always in the general layout), its aspect, the
    // bytes of one pixel, and a VkImageView of one level and slice (cube face) to render into,
    // null for 3D textures and levels or slices outside the texture.
    void* Image() const { return m_Image; }
    unsigned Aspect() const { return m_Aspect; }
    // Whether the image also holds stencil beside its depth (depth textures do).
    bool HoldsStencil() const;
    unsigned BytesPerPixel() const { return m_BytesPerPixel; }
    // Whether the texture holds compressed data decoded (its blocks are not kept).
    bool IsStoredDecoded() const { return m_BytesPerBlock != 0; }
    void* AttachmentView(NSUInteger level, NSUInteger slice);
    // The image's level and slice of the texture's (a view's start where they differ).
    uint32_t VulkanLevel(NSUInteger level) const { return static_cast<uint32_t>(level + m_BaseLevel); }
    uint32_t VulkanSlice(NSUInteger slice) const { return static_cast<uint32_t>(slice + m_BaseSlice); }
    // A VkImageView of every level and slice, for sampling.
    void* SampledView();
    // Whether `region` of `level` and `slice` (cube face) lies inside the texture.
    bool Contains(MTLRegion region, NSUInteger level, NSUInteger slice) const;

private:
    MTLTexture(MTLDevice* device, const MTLTextureProperties& descriptor);
    ~MTLTexture() override;
    bool Init();
    // A VkImageView of the image's levels and slices in this texture's format and type.
    void* MakeView(int viewType, uint32_t level, uint32_t levelCount, uint32_t slice, uint32_t sliceCount,
                   unsigned aspects) const;
    // Copies between `bytes` and the texture through a staging buffer; `toTexture` says which way.
    void ReplaceDecoded(MTLRegion region, NSUInteger level, NSUInteger slice, const void* bytes,
                        NSUInteger bytesPerRow, NSUInteger bytesPerImage);
    void CopyThroughStaging(MTLRegion region, NSUInteger level, NSUInteger slice, void* bytes,
                            NSUInteger bytesPerRow, NSUInteger bytesPerImage, bool toTexture) const;
    // Whether the region starts on a block and covers whole blocks except at the level's edges.
    bool CoversWholeBlocks(MTLRegion region, NSUInteger level) const;
    // Copies a region's blocks into (toKept) or out of the kept blocks of the root texture;
    // false when they are not kept.
    bool CopyKeptBlocks(MTLRegion region, NSUInteger level, NSUInteger slice, void* bytes,
                        NSUInteger bytesPerRow, NSUInteger bytesPerImage, bool toKept) const;
    MTLTexture& Root() const { return m_Parent ? *m_Parent : const_cast<MTLTexture&>(*this); }

    MTLDevice* m_Device;
    MTLTextureProperties m_Descriptor;
    MTLTexture* m_Parent = nullptr;
    NSUInteger m_BaseLevel = 0;
    NSUInteger m_BaseSlice = 0;
    unsigned m_ImageUsage = 0;
    void* m_Image = nullptr;
    void* m_Memory = nullptr;
    NSUInteger m_MemorySize = 0;
    unsigned m_Aspect = 0;
    unsigned m_ImageAspects = 0;
    unsigned m_BytesPerPixel = 0;
    unsigned m_BlockWidth = 1;
    unsigned m_BlockHeight = 1;
    unsigned m_BytesPerBlock = 0;
    std::map<std::pair<NSUInteger, NSUInteger>, void*> m_AttachmentViews;
    void* m_SampledView = nullptr;
    std::string m_Label;
    std::mutex m_ViewMutex; // views are made while encoding, on any thread
    // The root texture's uploaded blocks per (Vulkan level, slice), planes of rows of blocks.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<unsigned char>> m_KeptBlocks;
    mutable std::mutex m_KeptBlocksMutex;
};
