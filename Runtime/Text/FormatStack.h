#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace TextRendering
{
struct FormatChange;

// A float truncated to int32, saturating at the type's ends; not-a-number gives 0. Sizes and
// metrics come from stored fonts and scripts, so any float may arrive.
inline std::int32_t SaturatedInt32(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483520.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return std::int32_t(value);
}

// The format in force while a text is walked: each opening tag pushes a changed copy of the
// top entry, each closing tag pops it.
struct FormatEntry
{
    std::int32_t style = 0;
    std::uint32_t color = 0xFFFFFFFFu; // packed RGBA, r in the low byte
    std::int32_t size = 0;
    std::int32_t material = 0;
    std::int32_t extra0 = 0;
    std::int32_t extra1 = 0;
    float factor0 = 1.0f;
    float factor1 = 1.0f;
};

class FormatStack
{
public:
    void Init(std::uint32_t color, std::int32_t size, std::int32_t style);
    void Apply(const FormatChange& change);
    const FormatEntry& Top() const { return m_Entries.back(); }
    std::size_t Depth() const { return m_Entries.size(); }

private:
    std::vector<FormatEntry> m_Entries;
};

std::uint32_t PackColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
} // namespace TextRendering
