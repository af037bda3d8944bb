#pragma once

#include "Platform/SubstanceKit/SubstanceKit.h"

#include <cstdint>
#include <vector>

// An RGBA image of 8 bits a channel, rows packed.
struct SubstanceKitImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    void Resize(int w, int h) { width = w, height = h, pixels.assign(std::size_t(w) * h * 4, 0); }
    std::uint8_t* At(int x, int y) { return pixels.data() + (std::size_t(y) * width + x) * 4; }
    const std::uint8_t* At(int x, int y) const
    {
        return pixels.data() + (std::size_t(y) * width + x) * 4;
    }
};

// The fixed rules that make a node's pixels.
void SubstanceKitFillImage(SubstanceKitImage& image, const float (&colour)[4]);
void SubstanceKitCheckerImage(SubstanceKitImage& image, const float (&colour)[4]);
void SubstanceKitNoiseImage(SubstanceKitImage& image, std::int32_t seed);
// Samples an input image (the formats an image input may be given in) to the image's size;
// false when its format is not one of them or it has no pixels.
bool SubstanceKitSampleImage(SubstanceKitImage& image, const SubstanceKitTexture& source);
// Composes an output's level 0 from the channels of its nodes, each sampled to the size.
void SubstanceKitShuffle(SubstanceKitImage& image, const SubstanceKitChannelRecord& record,
                         const SubstanceKitImage* const (&sources)[4]);
// Bytes of the image and its box-filtered mip chain (or level 0 only), and the chain written
// into `destination`.
std::size_t SubstanceKitChainBytes(int width, int height, bool mips);
int SubstanceKitChainLevels(int width, int height, bool mips);
void SubstanceKitWriteChain(const SubstanceKitImage& image, bool mips, std::uint8_t* destination);
