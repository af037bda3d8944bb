#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

namespace TextRendering
{
class Font;
class TextMeshGenerator;
struct TextMeshSettings;

// The text services other modules (the immediate-mode GUI) reach through the module interface
// slot, without linking to the text module.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    // The cached generated text (null font: the built-in font); null when no font can be had.
    virtual TextMeshGenerator* GetGenerator(const std::uint16_t* text, std::int32_t length,
                                            Font* font, const TextMeshSettings& settings) = 0;
    virtual Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                       std::int32_t index) = 0;
    virtual std::int32_t GetCursorIndexAtPosition(const TextMeshGenerator& generator,
                                                  const Rectf& rect, const Vector2f& point) = 0;
    virtual void FlushGeneratedTexts() = 0;
    virtual std::int32_t CharacterIndexAtPosition(Font& font, const std::uint16_t* text,
                                                  std::int32_t length, std::int32_t size,
                                                  std::int32_t style, float x) = 0;
};

// The index of the character under x along one line (-1 when a character has no glyph before
// x is passed; the length when x lies past the end).
std::int32_t CharacterIndexAtPosition(Font& font, const std::uint16_t* text, std::int32_t length,
                                      std::int32_t size, std::int32_t style, float x);

// Publishes the interface and hooks the generated-text cache into the frame and scene loading.
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();
} // namespace TextRendering
