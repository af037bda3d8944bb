#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

struct ColorRGBA;
struct Rectf;

// The native side of VeltaEngine.Font and VeltaEngine.TextGenerator, and the engine's
// texture-rebuilt callback into the script font. A script TextGenerator keeps the pointer of
// its native generator in its first field (0: none). Main thread only.

// The script value type VeltaEngine.CharacterInfo as it crosses.
struct ScriptCharacterInfo
{
    std::int32_t index;
    float uv[4];
    float vert[4];
    float advance;
    std::int32_t size;
    std::int32_t style;
    bool flipped;
};

ScriptingObjectPtr Font_get_material(ScriptingObject* self);
bool Font_HasCharacter(ScriptingObject* self, char16_t character);
ScriptingObjectPtr Font_get_fontNames(ScriptingObject* self);
void Font_RequestCharactersInTexture(ScriptingObject* self, ScriptingObject* characters, std::int32_t size,
                                     std::int32_t style);
bool Font_GetCharacterInfo(ScriptingObject* self, char16_t character, ScriptCharacterInfo* info,
                           std::int32_t size, std::int32_t style);
bool Font_get_dynamic(ScriptingObject* self);
std::int32_t Font_get_fontSize(ScriptingObject* self);

void TextGenerator_Init(ScriptingObject* self);
void TextGenerator_Dispose_cpp(ScriptingObject* self);
bool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObject* self, ScriptingObject* text, ScriptingObject* font, const ColorRGBA* color,
    std::int32_t fontSize, float scaleFactor, float lineSpacing, std::int32_t style, bool richText,
    bool resizeTextForBestFit, std::int32_t resizeTextMinSize, std::int32_t resizeTextMaxSize,
    std::int32_t verticalOverflow, std::int32_t horizontalOverflow, bool updateBounds, std::int32_t anchor,
    float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry,
    std::uint32_t* error);
void TextGenerator_INTERNAL_get_rectExtents(ScriptingObject* self, Rectf* value);
void TextGenerator_GetVerticesInternal(ScriptingObject* self, ScriptingObject* vertices);
std::int32_t TextGenerator_get_characterCount(ScriptingObject* self);
void TextGenerator_GetCharactersInternal(ScriptingObject* self, ScriptingObject* characters);
std::int32_t TextGenerator_get_lineCount(ScriptingObject* self);
void TextGenerator_GetLinesInternal(ScriptingObject* self, ScriptingObject* lines);
