#include "Runtime/GfxDevice/GlslSourceUtilities.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
bool IsGlslWhitespace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// The position just after the "#endif" that closes the block whose body starts at `body`,
// or npos when the block is not closed.
std::size_t FindBlockEnd(const std::string& source, std::size_t body)
{
    int depth = 1;
    std::size_t position = body;
    while (depth > 0)
    {
        const std::size_t endif = source.find("#endif", position);
        if (endif == std::string::npos)
            return std::string::npos;
        const std::size_t nestedIf = source.find("#if", position);
        if (nestedIf != std::string::npos && nestedIf < endif)
        {
            ++depth;
            position = nestedIf + 1;
        }
        else
        {
            --depth;
            position = endif + 1;
        }
    }
    return position;
}

void AddOffsets(const GpuProgramParameters::ValueList& list, std::uint32_t& total,
                std::vector<std::uint32_t>& offsets)
{
    for (std::size_t i = 0; i < list.values.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& value = list.values[i];
        offsets.push_back(total);
        total += static_cast<std::uint32_t>(value.rows) * value.columns *
                 static_cast<std::uint32_t>(std::max(1, value.arraySize));
    }
}
} // namespace

bool GlslIsArrayZeroName(const char* name, std::size_t length, int arraySize, bool* endsInArrayZero)
{
    const bool arrayZero =
        name != nullptr && length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    if (endsInArrayZero != nullptr)
        *endsInArrayZero = arrayZero;
    return arrayZero || arraySize > 1;
}

std::string GlslSplitAtIfdef(const std::string& keyword, const std::string& source,
                             std::string* rest)
{
    const std::string pattern = "#ifdef " + keyword;
    std::string result;
    if (rest != nullptr)
        rest->clear();
    std::size_t previousEnd = 0;
    bool foundBlock = false;
    std::size_t search = 0;
    for (;;)
    {
        const std::size_t start = source.find(pattern, search);
        if (start == std::string::npos)
            break;
        const std::size_t body = start + pattern.size();
        if (body < source.size() && !IsGlslWhitespace(source[body]))
        {
            search = body;
            continue;
        }
        const std::size_t end = FindBlockEnd(source, body);
        if (end == std::string::npos)
            break;
        // end is one past the '#' of the closing "#endif".
        result.append(source, body, end - 1 - body);
        if (rest != nullptr)
            rest->append(source, previousEnd, start - previousEnd);
        previousEnd = std::min(source.size(), end - 1 + std::strlen("#endif"));
        foundBlock = true;
        search = end;
    }
    if (rest != nullptr)
    {
        if (!foundBlock)
            *rest = source;
        else
            rest->append(source, previousEnd, std::string::npos);
    }
    return result;
}

std::vector<std::uint32_t> GlslComputeUniformOffsets(dynamic_array<float>& valueCache,
                                                     const GpuProgramParameters& layout)
{
    std::vector<std::uint32_t> offsets;
    std::uint32_t total = 0;
    AddOffsets(layout.GetGlobalValues(), total, offsets);
    for (const GpuProgramParameters::ConstantBuffer& buffer : layout.GetConstantBuffers())
        AddOffsets(buffer.list, total, offsets);
    valueCache.ResizeFill(total, std::bit_cast<float>(0x7FC00000u), true);
    for (float& value : valueCache)
        value = std::bit_cast<float>(0x7FC00000u);
    return offsets;
}
