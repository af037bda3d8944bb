#include "Runtime/GfxDevice/Services/PVRTCDecoder.h"

#include <algorithm>
#include <cstdint>

namespace
{
// One block colour: red, green and blue in 5 bits, alpha in 4.
struct Colour
{
    int r, g, b, a;
};

struct BlockWords
{
    std::uint32_t modulation;
    std::uint32_t colours;
};

// The low colour: opaque RGB 5:5:4, or ARGB 3:4:4:3; bit 0 is the modulation mode.
Colour UnpackColourA(std::uint32_t word)
{
    const std::uint32_t c = word & 0xFFFFu;
    if ((c & 0x8000u) != 0)
        return {int((c >> 10) & 0x1F), int((c >> 5) & 0x1F), int((c & 0x1E) | ((c >> 4) & 1)), 0xF};
    return {int(((c >> 7) & 0x1E) | ((c >> 11) & 1)), int(((c >> 3) & 0x1E) | ((c >> 7) & 1)),
            int(((c << 1) & 0x1C) | ((c >> 2) & 3)), int((c >> 11) & 0xE)};
}

// The high colour: opaque RGB 5:5:5, or ARGB 3:4:4:4.
Colour UnpackColourB(std::uint32_t word)
{
    const std::uint32_t c = word >> 16;
    if ((c & 0x8000u) != 0)
        return {int((c >> 10) & 0x1F), int((c >> 5) & 0x1F), int(c & 0x1F), 0xF};
    return {int(((c >> 7) & 0x1E) | ((c >> 11) & 1)), int(((c >> 3) & 0x1E) | ((c >> 7) & 1)),
            int(((c << 1) & 0x1E) | ((c >> 3) & 1)), int((c >> 11) & 0xE)};
}

int Wrap(int value, int count)
{
    const int r = value % count;
    return r < 0 ? r + count : r;
}

int FloorDiv(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

constexpr int kLevels[4] = {0, 3, 5, 8};

enum ModulationKind
{
    kModulationDirect,     // 2 bits: one bit per texel, 0 or 8
    kModulationBoth,       // 2 bits: half the texels stored, the rest averaged from four
    kModulationHorizontal, // ... averaged from left and right
    kModulationVertical,   // ... averaged from above and below
};

// A texel's share of colour B in eighths; punchThrough makes it transparent.
struct Modulation
{
    int weight;
    bool punchThrough;
};

class PvrtcImage
{
public:
    PvrtcImage(const std::uint8_t* blocks, int width, int height, bool twoBits)
        : m_Blocks(blocks), m_BlockWidth(twoBits ? 8 : 4), m_TwoBits(twoBits)
    {
        m_BlocksX = std::max(width / m_BlockWidth, 2);
        m_BlocksY = std::max(height / kBlockHeight, 2);
    }

    int GridWidth() const { return m_BlocksX * m_BlockWidth; }
    int GridHeight() const { return m_BlocksY * kBlockHeight; }
    int BlockWidth() const { return m_BlockWidth; }

    // Block column and row wrap around the grid.
    BlockWords Block(int column, int row) const
    {
        column = Wrap(column, m_BlocksX);
        row = Wrap(row, m_BlocksY);
        const std::uint32_t index = MortonIndex(column, row);
        // Only a non-power-of-two grid can address past the blocks it holds.
        if (index >= std::uint32_t(m_BlocksX * m_BlocksY))
            return {0, 0};
        const std::uint8_t* p = m_Blocks + std::size_t(index) * 8;
        return {ReadLittleEndian(p), ReadLittleEndian(p + 4)};
    }

    Modulation ModulationAt(int x, int y) const
    {
        x = Wrap(x, GridWidth());
        y = Wrap(y, GridHeight());
        const BlockWords block = Block(x / m_BlockWidth, y / kBlockHeight);
        const int lx = x % m_BlockWidth;
        const int ly = y % kBlockHeight;
        const bool modeBit = (block.colours & 1u) != 0;
        if (!m_TwoBits)
        {
            const int code = int((block.modulation >> (2 * (ly * 4 + lx))) & 3u);
            if (!modeBit)
                return {kLevels[code], false};
            static constexpr int kPunchThroughLevels[4] = {0, 4, 4, 8};
            return {kPunchThroughLevels[code], code == 2};
        }
        if (!modeBit)
            return {((block.modulation >> (ly * 8 + lx)) & 1u) != 0 ? 8 : 0, false};
        if (((lx ^ ly) & 1) == 0)
            return {StoredLevel(block, lx, ly), false};
        switch (Kind(block))
        {
        case kModulationHorizontal:
            return {(NeighbourLevel(x - 1, y) + NeighbourLevel(x + 1, y) + 1) / 2, false};
        case kModulationVertical:
            return {(NeighbourLevel(x, y - 1) + NeighbourLevel(x, y + 1) + 1) / 2, false};
        default:
            return {(NeighbourLevel(x, y - 1) + NeighbourLevel(x, y + 1) +
                     NeighbourLevel(x - 1, y) + NeighbourLevel(x + 1, y) + 2) /
                        4,
                    false};
        }
    }

private:
    static constexpr int kBlockHeight = 4;

    static std::uint32_t ReadLittleEndian(const std::uint8_t* p)
    {
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }

    // Row bits take the even positions and column bits the odd ones while both axes have
    // them; the longer axis's remaining bits follow above.
    std::uint32_t MortonIndex(int column, int row) const
    {
        const int shorter = std::min(m_BlocksX, m_BlocksY);
        std::uint32_t index = 0;
        int k = 0;
        for (; (1 << k) < shorter; ++k)
        {
            index |= std::uint32_t((row >> k) & 1) << (2 * k);
            index |= std::uint32_t((column >> k) & 1) << (2 * k + 1);
        }
        const int rest = m_BlocksY > m_BlocksX ? row >> k : column >> k;
        return index | (std::uint32_t(rest) << (2 * k));
    }

    // In the interpolated 2-bit modes, bit 0 of the modulation word chooses between the
    // averaging of four neighbours and the one-axis modes, and then the centre texel's low bit
    // chooses the axis.
    static ModulationKind Kind(const BlockWords& block)
    {
        if ((block.modulation & 1u) == 0)
            return kModulationBoth;
        return (block.modulation & (1u << 20)) != 0 ? kModulationVertical : kModulationHorizontal;
    }

    // The stored texels of an interpolated 2-bit block, 2 bits each in row order; the two
    // whose low bit carries a flag repeat their high bit instead.
    static int StoredLevel(const BlockWords& block, int lx, int ly)
    {
        const int slot = ly * 4 + lx / 2;
        std::uint32_t code = (block.modulation >> (2 * slot)) & 3u;
        const bool flagged = slot == 0 || (slot == 10 && (block.modulation & 1u) != 0);
        if (flagged)
            code = (code & 2u) != 0 ? 3u : 0u;
        return kLevels[code];
    }

    // What a stored neighbour of an averaged texel contributes; it may lie in another block,
    // which may be directly coded.
    int NeighbourLevel(int x, int y) const
    {
        x = Wrap(x, GridWidth());
        y = Wrap(y, GridHeight());
        const BlockWords block = Block(x / m_BlockWidth, y / kBlockHeight);
        const int lx = x % m_BlockWidth;
        const int ly = y % kBlockHeight;
        if ((block.colours & 1u) == 0)
            return ((block.modulation >> (ly * 8 + lx)) & 1u) != 0 ? 8 : 0;
        return StoredLevel(block, lx, ly);
    }

    const std::uint8_t* m_Blocks;
    int m_BlocksX = 2;
    int m_BlocksY = 2;
    int m_BlockWidth;
    bool m_TwoBits;
};

// The colours of the four blocks whose centres surround a texel: P above left, Q above right,
// R below left, S below right.
struct BlockQuad
{
    Colour a[4];
    Colour b[4];
};

// Bilinear blend of one channel, scaled by 4 x block width.
int Blend(int p, int q, int r, int s, int fx, int fy, int blockWidth)
{
    const int top = p * blockWidth + fx * (q - p);
    const int bottom = r * blockWidth + fx * (s - r);
    return top * 4 + fy * (bottom - top);
}

struct Rgba
{
    int r, g, b, a;
};

// Blends a colour of the quad at (fx, fy) and widens it to 8 bits per channel.
Rgba UpscaledColour(const Colour quad[4], int fx, int fy, int blockWidth)
{
    auto channel = [&](int Colour::*c)
    { return Blend(quad[0].*c, quad[1].*c, quad[2].*c, quad[3].*c, fx, fy, blockWidth); };
    const int r = channel(&Colour::r);
    const int g = channel(&Colour::g);
    const int b = channel(&Colour::b);
    const int a = channel(&Colour::a);
    if (blockWidth == 8)
        return {(r >> 7) + (r >> 2), (g >> 7) + (g >> 2), (b >> 7) + (b >> 2), (a >> 5) + (a >> 1)};
    return {(r >> 6) + (r >> 1), (g >> 6) + (g >> 1), (b >> 6) + (b >> 1), (a >> 4) + a};
}

BlockQuad LoadQuad(const PvrtcImage& image, int column, int row)
{
    BlockQuad quad;
    const BlockWords words[4] = {image.Block(column, row), image.Block(column + 1, row),
                                 image.Block(column, row + 1), image.Block(column + 1, row + 1)};
    for (int i = 0; i < 4; ++i)
    {
        quad.a[i] = UnpackColourA(words[i].colours);
        quad.b[i] = UnpackColourB(words[i].colours);
    }
    return quad;
}
} // namespace

void DecodePVRTC(void* destination, const void* blocks, int width, int height, int destinationWidth,
                 int destinationHeight, bool twoBitsPerTexel)
{
    if (destination == nullptr || blocks == nullptr || width <= 0 || height <= 0)
        return;
    const PvrtcImage image(static_cast<const std::uint8_t*>(blocks), width, height,
                           twoBitsPerTexel);
    const int blockWidth = image.BlockWidth();
    const int columns = std::min(width, destinationWidth);
    const int rows = std::min(height, destinationHeight);
    auto* out = static_cast<std::uint8_t*>(destination);
    BlockQuad quad{};
    int quadColumn = 0;
    int quadRow = 0;
    bool haveQuad = false;
    for (int y = 0; y < rows; ++y)
    {
        const int py = y - 2;
        const int row = FloorDiv(py, 4);
        const int fy = py - row * 4;
        std::uint8_t* pixel = out + std::size_t(y) * std::size_t(destinationWidth) * 4;
        for (int x = 0; x < columns; ++x, pixel += 4)
        {
            const int px = x - blockWidth / 2;
            const int column = FloorDiv(px, blockWidth);
            const int fx = px - column * blockWidth;
            if (!haveQuad || column != quadColumn || row != quadRow)
            {
                quad = LoadQuad(image, column, row);
                quadColumn = column;
                quadRow = row;
                haveQuad = true;
            }
            const Rgba a = UpscaledColour(quad.a, fx, fy, blockWidth);
            const Rgba b = UpscaledColour(quad.b, fx, fy, blockWidth);
            const Modulation m = image.ModulationAt(x, y);
            pixel[0] = std::uint8_t((a.r * (8 - m.weight) + b.r * m.weight) / 8);
            pixel[1] = std::uint8_t((a.g * (8 - m.weight) + b.g * m.weight) / 8);
            pixel[2] = std::uint8_t((a.b * (8 - m.weight) + b.b * m.weight) / 8);
            pixel[3] =
                m.punchThrough ? 0 : std::uint8_t((a.a * (8 - m.weight) + b.a * m.weight) / 8);
        }
    }
}
