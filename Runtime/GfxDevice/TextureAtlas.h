#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

// Packing of source textures into one atlas: a binary space-partition tree tried with three
// sort orders, an atlas that grows up to the size limit, and sources that shrink by a quarter
// when even the largest atlas is too small. Blocks of the two block-compressed formats stay
// whole, so that such an atlas can stay compressed.

// A node of the partition tree. A node with children is a split; a leaf is free or used.
struct TextureAtlasNode
{
    enum EdgeFlags
    {
        kLeftEdge = 1,
        kRightEdge = 2,
        kTopEdge = 4,
        kBottomEdge = 8,
    };

    TextureAtlasNode* left = nullptr;
    TextureAtlasNode* right = nullptr;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t edges = 0;
    bool used = false;
};

// Owns the nodes of one partition tree.
class TextureAtlasTree
{
public:
    // One free leaf of the given size touching all four borders.
    void Reset(float width, float height);
    // The leaf that takes a w x h rectangle, or null when none can. Padding keeps rectangles
    // apart except along the atlas's right and bottom borders; align4 keeps cuts on multiples
    // of four pixels.
    TextureAtlasNode* Insert(float w, float h, bool align4, float padX, float padY);
    const TextureAtlasNode* Root() const { return m_Nodes.empty() ? nullptr : m_Nodes.front().get(); }

private:
    TextureAtlasNode* NewNode(float x, float y, float w, float h, std::int32_t edges);
    TextureAtlasNode* TakeOrSplit(TextureAtlasNode* leaf, float w, float h, bool align4,
                                  float padX, float padY);

    std::vector<std::unique_ptr<TextureAtlasNode>> m_Nodes;
};

// What the packer needs to know of one source texture.
struct AtlasSource
{
    int width = 0;
    int height = 0;
    TextureFormat format = kTexFormatARGB32;
    bool hasMips = false;
};

// Which of the 16-bit formats the device can sample.
struct AtlasFormatSupport
{
    bool argb4444 = false;
    bool rgba4444 = false;
};

struct AtlasRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool operator==(const AtlasRect&) const = default;
};

// The packed atlas: its size, format and mip flag, where each source went in pixels and with
// which (possibly reduced) size, and each source's normalised rectangle.
struct AtlasLayout
{
    int width = 0;
    int height = 0;
    TextureFormat format = kTexFormatARGB32;
    bool mips = false;
    // 0 uncompressed, 1 all sources DXT1, 2 DXT1 and DXT5 mixed (an atlas of DXT5).
    int compressedPath = 0;
    std::vector<AtlasRect> pixelRects;
    std::vector<AtlasRect> rects;
};

// Packs the sources (a null entry takes no space and gets a zero rectangle; entries with the
// same address share one place) into an atlas of at most maxAtlasSize a side. False when they
// cannot fit even after 100 shrink steps, or when the padding is negative (logged).
bool PackTexturesIntoAtlasLayout(const AtlasSource* const* sources, int count, int maxAtlasSize,
                                 int padding, bool extraMips, const AtlasFormatSupport& support,
                                 AtlasLayout& layout);
