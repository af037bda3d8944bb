#pragma once

#include <cstdint>
#include <vector>

namespace TextRendering
{
struct FormatChange;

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
