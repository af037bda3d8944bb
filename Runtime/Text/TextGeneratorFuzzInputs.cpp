#include "Runtime/Text/TextGeneratorFuzzInputs.h"

#include "Runtime/Text/TextGenerator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
std::int16_t Int16At(const std::uint8_t* data)
{
    return std::int16_t(std::uint16_t(data[0] | (data[1] << 8)));
}

float FloatAt(const std::uint8_t* data)
{
    const std::uint32_t bits = std::uint32_t(data[0]) | (std::uint32_t(data[1]) << 8) |
                               (std::uint32_t(data[2]) << 16) | (std::uint32_t(data[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

TextRendering::TextGenerationSettings SettingsFrom(const std::uint8_t* header)
{
    TextRendering::TextGenerationSettings settings;
    settings.fontSize = Int16At(header);
    settings.scaleFactor = 0.25f * float(header[2] % 17);
    settings.lineSpacing = (float(header[3]) - 128.0f) / 32.0f;
    settings.fontStyle = header[4] & 3;
    const std::uint8_t flags = header[5];
    settings.richText = (flags & 1) != 0;
    settings.resizeTextForBestFit = (flags & 2) != 0;
    settings.updateBounds = (flags & 4) != 0;
    settings.generateOutOfBounds = (flags & 8) != 0;
    settings.alignByGeometry = (flags & 16) != 0;
    settings.verticalOverflow = (flags >> 5) & 1;
    settings.horizontalOverflow = (flags >> 6) & 1;
    settings.resizeTextMinSize = Int16At(header + 6);
    settings.resizeTextMaxSize = Int16At(header + 8);
    settings.textAnchor = header[10];
    settings.extents = Vector2f(FloatAt(header + 12), FloatAt(header + 16));
    settings.pivot = Vector2f(float(header[20]) / 255.0f, float(header[21]) / 255.0f);
    return settings;
}
} // namespace

TextGeneratorFuzzResult ReadTextGeneratorFuzzInput(const std::uint8_t* data, std::size_t size,
                                                   TextRendering::Font& font)
{
    if (data == nullptr || size < kTextGeneratorFuzzHeaderSize)
        return TextGeneratorFuzzResult::kRefused;
    const TextRendering::TextGenerationSettings settings = SettingsFrom(data);
    const std::size_t count = std::min((size - kTextGeneratorFuzzHeaderSize) / 2, kTextGeneratorFuzzMaxUnits);
    std::vector<std::uint16_t> units(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* unit = data + kTextGeneratorFuzzHeaderSize + 2 * i;
        units[i] = std::uint16_t(unit[0] | (unit[1] << 8));
    }
    TextRendering::TextGenerator generator;
    generator.Populate(units.data(), std::int32_t(units.size()), &font, settings);
    const std::size_t vertices = generator.Vertices().size();
    const std::size_t characters = generator.Characters().size();
    const bool kept = vertices % 4 == 0 && vertices <= 4 * (count + 1) && characters <= count + 1 &&
                      generator.Lines().size() <= characters + 1;
    return kept ? TextGeneratorFuzzResult::kLaidOut : TextGeneratorFuzzResult::kBroken;
}
