#include "Runtime/GfxDevice/TextureAtlas.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxShrinkSteps = 100;

int NextPowerOfTwo(std::int64_t value)
{
    std::int64_t power = 1;
    while (power < value && power < (std::int64_t(1) << 30))
        power <<= 1;
    return int(power);
}

float AlignUp4(float value)
{
    return std::ceil(value / 4.0f) * 4.0f;
}

struct PackItem
{
    int width;
    int height;
    int unique;
};

bool ComesFirst(int order, const PackItem& a, const PackItem& b)
{
    const std::int64_t areaA = std::int64_t(a.width) * a.height;
    const std::int64_t areaB = std::int64_t(b.width) * b.height;
    switch (order)
    {
    case 0:
        return areaA > areaB;
    case 1:
        return a.width != b.width ? a.width > b.width : a.height > b.height;
    default:
        return a.height != b.height ? a.height > b.height : a.width > b.width;
    }
}

// Halves a side that exceeds the limit until it fits or is small.
int ReducedToLimit(int side, int limit)
{
    if (side <= limit || side <= 4)
        return side;
    int half = side / 2;
    while (half > limit && half > 9)
        half /= 2;
    return half;
}

int ChooseCompressedPath(const std::vector<const AtlasSource*>& unique)
{
    bool allDxt1 = true, allBlock = true, anyDxt5 = false;
    for (const AtlasSource* source : unique)
    {
        allDxt1 = allDxt1 && source->format == kTexFormatDXT1;
        allBlock = allBlock &&
                   (source->format == kTexFormatDXT1 || source->format == kTexFormatDXT5);
        anyDxt5 = anyDxt5 || source->format == kTexFormatDXT5;
    }
    for (const AtlasSource* source : unique)
        if (source->hasMips != unique.front()->hasMips)
            return 0;
    if (allDxt1)
        return 1;
    return allBlock && anyDxt5 ? 2 : 0;
}

TextureFormat ChooseAtlasFormat(int compressedPath, const std::vector<const AtlasSource*>& unique,
                                const AtlasFormatSupport& support)
{
    if (compressedPath == 1)
        return kTexFormatDXT1;
    if (compressedPath == 2)
        return kTexFormatDXT5;
    const bool all16Bit = std::all_of(unique.begin(), unique.end(), [](const AtlasSource* s) {
        return s->format == kTexFormatARGB4444 || s->format == kTexFormatRGBA4444;
    });
    if (all16Bit && support.argb4444)
        return kTexFormatARGB4444;
    if (all16Bit && support.rgba4444)
        return kTexFormatRGBA4444;
    return kTexFormatARGB32;
}

AtlasRect NormalisedRect(const AtlasRect& pixels, int atlasWidth, int atlasHeight)
{
    const float w = float(atlasWidth), h = float(atlasHeight);
    return {pixels.x / w, pixels.y / h, (pixels.x + pixels.width) / w - pixels.x / w,
            (pixels.y + pixels.height) / h - pixels.y / h};
}
} // namespace

void TextureAtlasTree::Reset(float width, float height)
{
    m_Nodes.clear();
    NewNode(0.0f, 0.0f, width, height,
            TextureAtlasNode::kLeftEdge | TextureAtlasNode::kRightEdge |
                TextureAtlasNode::kTopEdge | TextureAtlasNode::kBottomEdge);
}

TextureAtlasNode* TextureAtlasTree::NewNode(float x, float y, float w, float h, std::int32_t edges)
{
    m_Nodes.push_back(std::make_unique<TextureAtlasNode>());
    TextureAtlasNode* node = m_Nodes.back().get();
    node->x = x;
    node->y = y;
    node->width = w;
    node->height = h;
    node->edges = edges;
    return node;
}

TextureAtlasNode* TextureAtlasTree::Insert(float w, float h, bool align4, float padX, float padY)
{
    if (m_Nodes.empty())
        return nullptr;
    // Depth first, the left subtree before the right one; an explicit stack keeps deep trees
    // off the call stack.
    std::vector<TextureAtlasNode*> pending = {m_Nodes.front().get()};
    while (!pending.empty())
    {
        TextureAtlasNode* node = pending.back();
        pending.pop_back();
        if (node->left != nullptr)
        {
            pending.push_back(node->right);
            pending.push_back(node->left);
            continue;
        }
        if (node->used)
            continue;
        const bool fitsX = w <= node->width - padX + 0.5f ||
                           ((node->edges & TextureAtlasNode::kRightEdge) && w <= node->width);
        const bool fitsY = h <= node->height - padY + 0.5f ||
                           ((node->edges & TextureAtlasNode::kBottomEdge) && h <= node->height);
        if (fitsX && fitsY)
            return TakeOrSplit(node, w, h, align4, padX, padY);
    }
    return nullptr;
}

// A free leaf that the rectangle fits: taken when little remains, else cut along the longer
// remainder and the first part tried again.
TextureAtlasNode* TextureAtlasTree::TakeOrSplit(TextureAtlasNode* leaf, float w, float h,
                                                bool align4, float padX, float padY)
{
    using Node = TextureAtlasNode;
    for (;;)
    {
        const float restX = leaf->width - w;
        const float restY = leaf->height - h;
        if ((restX <= std::max(2.0f * padX, 0.00001f) && restY <= std::max(2.0f * padY, 0.00001f)) ||
            (align4 && restX < 4.0f && restY < 4.0f))
        {
            leaf->used = true;
            return leaf;
        }
        const int edges = leaf->edges;
        if (restX > restY)
        {
            const float cut = align4 ? AlignUp4(w + padX) : w + padX;
            leaf->left = NewNode(leaf->x, leaf->y, cut, leaf->height,
                                 edges & (Node::kLeftEdge | Node::kTopEdge | Node::kBottomEdge));
            leaf->right =
                NewNode(leaf->x + cut, leaf->y, leaf->width - cut, leaf->height,
                        edges & (Node::kRightEdge | Node::kTopEdge | Node::kBottomEdge));
        }
        else
        {
            const float cut = align4 ? AlignUp4(h + padY) : h + padY;
            leaf->left = NewNode(leaf->x, leaf->y, leaf->width, cut,
                                 edges & (Node::kLeftEdge | Node::kRightEdge | Node::kTopEdge));
            leaf->right =
                NewNode(leaf->x, leaf->y + cut, leaf->width, leaf->height - cut,
                        edges & (Node::kLeftEdge | Node::kRightEdge | Node::kBottomEdge));
        }
        leaf = leaf->left;
        // The cut leaves room for the rectangle in the first part; should rounding say
        // otherwise, the rectangle does not go here.
        if (w > leaf->width + 0.5f || h > leaf->height + 0.5f)
            return nullptr;
    }
}

bool PackTexturesIntoAtlasLayout(const AtlasSource* const* sources, int count, int maxAtlasSize,
                                 int padding, bool extraMips, const AtlasFormatSupport& support,
                                 AtlasLayout& layout)
{
    layout = AtlasLayout();
    if (padding < 0)
    {
        ErrorString("PackTextures: the padding must not be negative");
        return false;
    }
    count = std::max(count, 0);
    std::vector<const AtlasSource*> unique;
    std::vector<int> slotOfEntry(size_t(count), -1);
    for (int i = 0; i < count; ++i)
    {
        if (sources[i] == nullptr)
            continue;
        auto found = std::find(unique.begin(), unique.end(), sources[i]);
        slotOfEntry[size_t(i)] = int(found - unique.begin());
        if (found == unique.end())
            unique.push_back(sources[i]);
    }
    layout.rects.assign(size_t(count), AtlasRect());
    if (unique.empty())
        return true;

    const int limit = NextPowerOfTwo(std::max(maxAtlasSize, 8));
    std::vector<PackItem> items;
    bool reduced = false;
    bool mips = extraMips;
    for (size_t i = 0; i < unique.size(); ++i)
    {
        const int w = ReducedToLimit(std::max(unique[i]->width, 0), limit);
        const int h = ReducedToLimit(std::max(unique[i]->height, 0), limit);
        reduced = reduced || w != unique[i]->width || h != unique[i]->height;
        mips = mips || unique[i]->hasMips;
        items.push_back({w, h, int(i)});
    }
    int compressedPath = reduced ? 0 : ChooseCompressedPath(unique);

    std::int64_t area = 0;
    int widest = 0, tallest = 0;
    for (const PackItem& item : items)
    {
        area += std::int64_t(item.width) * item.height;
        widest = std::max(widest, item.width);
        tallest = std::max(tallest, item.height);
    }
    int width = std::min(limit, NextPowerOfTwo(std::max<std::int64_t>(
                                    widest, std::int64_t(std::sqrt(double(area))))));
    int height = std::min(limit, NextPowerOfTwo(std::max<std::int64_t>(tallest, area / width)));

    TextureAtlasTree tree;
    std::vector<TextureAtlasNode*> placed(unique.size());
    int shrinkSteps = 0;
    while (shrinkSteps < kMaxShrinkSteps)
    {
        for (int order = 0; order < 3; ++order)
        {
            std::sort(items.begin(), items.end(), [order](const PackItem& a, const PackItem& b) {
                return ComesFirst(order, a, b);
            });
            tree.Reset(float(width), float(height));
            bool allFit = true;
            for (const PackItem& item : items)
            {
                placed[size_t(item.unique)] =
                    tree.Insert(float(item.width), float(item.height), compressedPath != 0,
                                float(padding), float(padding));
                if (placed[size_t(item.unique)] == nullptr)
                {
                    allFit = false;
                    break;
                }
            }
            if (!allFit)
                continue;

            layout.width = width;
            layout.height = height;
            layout.mips = mips;
            layout.compressedPath = compressedPath;
            layout.format = ChooseAtlasFormat(compressedPath, unique, support);
            layout.pixelRects.resize(unique.size());
            for (const PackItem& item : items)
            {
                const TextureAtlasNode* leaf = placed[size_t(item.unique)];
                layout.pixelRects[size_t(item.unique)] = {leaf->x, leaf->y, float(item.width),
                                                          float(item.height)};
            }
            for (int i = 0; i < count; ++i)
                if (slotOfEntry[size_t(i)] >= 0)
                    layout.rects[size_t(i)] =
                        NormalisedRect(layout.pixelRects[size_t(slotOfEntry[size_t(i)])], width,
                                       height);
            return true;
        }

        if (width == limit && height == limit)
        {
            for (PackItem& item : items)
                if (item.width > 4 && item.height > 4)
                {
                    item.width = item.width * 3 / 4;
                    item.height = item.height * 3 / 4;
                }
            compressedPath = 0;
            ++shrinkSteps;
        }
        else if (width == limit)
            height *= 2;
        else if (height == limit)
            width *= 2;
        else if (width < height)
            width *= 2;
        else
            height *= 2;
    }
    layout = AtlasLayout();
    return false;
}
