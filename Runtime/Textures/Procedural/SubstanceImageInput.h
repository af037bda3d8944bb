#pragma once

#include "Platform/SubstanceKit/SubstanceKit.h"

#include <cstdint>
#include <memory>

class OwnedImage;

// One image input of a procedural material: its texture, the image record handed to the kit,
// the layout the kit last asked for, and the texture's pixels converted to that layout (with a
// buffer widened to 16 bits a channel when the kit asked for a 16-bit format). A copy takes the
// texture, record and request, never the converted pixels: it converts again when asked.
struct SubstanceImageInput
{
    std::int32_t textureId = 0;
    SubstanceKitTexture kitImage{};
    std::uint32_t requestedWidth = 0;
    std::uint32_t requestedHeight = 0;
    std::uint8_t requestedFormat = 0;
    std::uint8_t requestedMipCount = 0;
    std::unique_ptr<OwnedImage> converted;
    void* wideBuffer = nullptr;

    SubstanceImageInput();
    explicit SubstanceImageInput(std::int32_t texture);
    SubstanceImageInput(const SubstanceImageInput& other);
    SubstanceImageInput& operator=(const SubstanceImageInput& other);
    ~SubstanceImageInput();

    // Frees the converted image and the 16-bit buffer; the kit record then points at nothing.
    void ReleaseConverted();
    void ReleaseWideBuffer();
};
