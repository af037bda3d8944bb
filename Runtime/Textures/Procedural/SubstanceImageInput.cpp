#include "Runtime/Textures/Procedural/SubstanceImageInput.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Textures/Image/OwnedImage.h"

SubstanceImageInput::SubstanceImageInput() = default;

SubstanceImageInput::SubstanceImageInput(std::int32_t texture) : textureId(texture) {}

SubstanceImageInput::SubstanceImageInput(const SubstanceImageInput& other)
{
    *this = other;
}

SubstanceImageInput& SubstanceImageInput::operator=(const SubstanceImageInput& other)
{
    if (this == &other)
        return *this;
    ReleaseConverted();
    textureId = other.textureId;
    kitImage = other.kitImage;
    // The pixels stay with the source: the copy's record points at none until it converts.
    kitImage.pixels = nullptr;
    requestedWidth = other.requestedWidth;
    requestedHeight = other.requestedHeight;
    requestedFormat = other.requestedFormat;
    requestedMipCount = other.requestedMipCount;
    return *this;
}

SubstanceImageInput::~SubstanceImageInput()
{
    ReleaseConverted();
}

void SubstanceImageInput::ReleaseWideBuffer()
{
    if (wideBuffer != nullptr)
        VELTA_FREE(kMemSubstance, wideBuffer);
    wideBuffer = nullptr;
}

void SubstanceImageInput::ReleaseConverted()
{
    converted.reset();
    ReleaseWideBuffer();
    kitImage.pixels = nullptr;
}
