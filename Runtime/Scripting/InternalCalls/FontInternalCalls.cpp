#include "Runtime/Scripting/InternalCalls/FontInternalCalls.h"

#include "Runtime/Core/Containers/UTF16String.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/NativeSelf.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Scripting/TextRenderingScriptClasses.h"
#include "Runtime/Text/DynamicFontTexture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextGenerator.h"

#include <vector>

using TextRendering::Font;
using TextRendering::TextGenerator;

static_assert(sizeof(ScriptCharacterInfo) == 52, "CharacterInfo crosses as 52 bytes");
static_assert(sizeof(TextRendering::UIVertex) == 76, "UIVertex crosses as 76 bytes");
static_assert(sizeof(TextRendering::UICharInfo) == 12, "UICharInfo crosses as 12 bytes");
static_assert(sizeof(TextRendering::UILineInfo) == 16, "UILineInfo crosses as 16 bytes");

namespace
{
Font& FontSelf(ScriptingObject* self)
{
    return UnwrapNativeSelf<Font>(self);
}

// The generator of a script TextGenerator: a null receiver or one without its native record
// raises NullReferenceException "GetRef".
TextGenerator& GeneratorSelf(ScriptingObject* self)
{
    TextGenerator* generator = ScriptingObjectFirstField<TextGenerator*>(self);
    if (generator == nullptr)
        RaiseNullReferenceException("GetRef");
    return *generator;
}

// The script string as engine text, then as UTF-16 units: lone surrogates do not survive the
// round trip, so the layout only sees well-formed text.
std::vector<std::uint16_t> UnitsOfScriptString(ScriptingObject* string)
{
    const basic_string text = ScriptingStringTobasic_string(string);
    std::vector<std::uint16_t> units(text.size());
    const std::int32_t count = ConvertUtf8ToUtf16(text.c_str(), std::int32_t(text.size()), units.data());
    units.resize(count > 0 ? std::size_t(count) : 0);
    return units;
}

template <class Entry>
void CopyIntoList(ScriptingObject* self, ScriptingObject* list, const std::vector<Entry>& (TextGenerator::*entries)() const,
                  const ScriptingClass* TextRenderingScriptClasses::*elementClass)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    const std::vector<Entry>& source = (GeneratorSelf(self).*entries)();
    ScriptingListAssignValues(list, GetTextRenderingScriptClasses().*elementClass, source.data(),
                              std::int32_t(source.size()), sizeof(Entry));
}

void InvokeScriptTextureRebuilt(Font& font)
{
    if (!ScriptingRuntimeIsRunning())
        return;
    ScriptingObject* script = font.GetScriptHandle().Resolve();
    if (script == nullptr)
        return;
    const ScriptingMethod* method = GetTextRenderingScriptClasses().invokeTextureRebuilt;
    if (method == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(method);
    invocation.AddObject(script);
    invocation.SetInstanceId(font.GetInstanceID());
    ScriptingObjectPtr exception;
    invocation.Invoke(&exception);
}
} // namespace

ScriptingObjectPtr Font_get_material(ScriptingObject* self)
{
    return ScriptingObjectPtr(ScriptingWrapperForInstanceId(FontSelf(self).m_DefaultMaterial.GetInstanceID()));
}

bool Font_HasCharacter(ScriptingObject* self, char16_t character)
{
    return FontSelf(self).HasCharacter(character, 0, 0);
}

ScriptingObjectPtr Font_get_fontNames(ScriptingObject* self)
{
    const std::vector<basic_string>& names = FontSelf(self).Core().m_FontNames;
    ScriptingObjectPtr array = ScriptingArrayNew(GetCorlibTypes().string, std::int32_t(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetReference(array.Get(), std::int32_t(i), ScriptingStringNew(names[i].c_str()).Get());
    return array;
}

void Font_RequestCharactersInTexture(ScriptingObject* self, ScriptingObject* characters, std::int32_t size,
                                     std::int32_t style)
{
    Font& font = FontSelf(self);
    const std::vector<std::uint16_t> units = UnitsOfScriptString(characters);
    font.RequestCharacters(units.data(), std::int32_t(units.size()), size, style, nullptr, 1.0f);
}

bool Font_GetCharacterInfo(ScriptingObject* self, char16_t character, ScriptCharacterInfo* info,
                           std::int32_t size, std::int32_t style)
{
    TextRendering::FontCore& core = FontSelf(self).Core();
    const TextRendering::GlyphKey key = core.MakeKey(character, size, style, nullptr, 1.0f);
    if (!core.IsGlyphCached(key))
        return false;
    Rectf uv;
    Rectf vert;
    bool flipped = false;
    core.GetCharacterInfo(key, uv, vert, flipped);
    info->index = character;
    info->size = size;
    info->style = style;
    info->uv[0] = uv.x, info->uv[1] = uv.y, info->uv[2] = uv.width, info->uv[3] = uv.height;
    info->vert[0] = vert.x, info->vert[1] = vert.y, info->vert[2] = vert.width, info->vert[3] = vert.height;
    info->flipped = flipped;
    info->advance = core.GetAdvance(key);
    return true;
}

bool Font_get_dynamic(ScriptingObject* self)
{
    return FontSelf(self).IsDynamic();
}

std::int32_t Font_get_fontSize(ScriptingObject* self)
{
    return FontSelf(self).m_FontSize;
}

void TextGenerator_Init(ScriptingObject* self)
{
    if (self != nullptr && ScriptingObjectFirstField<TextGenerator*>(self) == nullptr)
        SetScriptingObjectFirstField<TextGenerator*>(self, new TextGenerator());
}

void TextGenerator_Dispose_cpp(ScriptingObject* self)
{
    TextGenerator* generator = ScriptingObjectFirstField<TextGenerator*>(self);
    if (generator == nullptr)
        return;
    delete generator;
    SetScriptingObjectFirstField<TextGenerator*>(self, nullptr);
}

bool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObject* self, ScriptingObject* text, ScriptingObject* font, const ColorRGBA* color,
    std::int32_t fontSize, float scaleFactor, float lineSpacing, std::int32_t style, bool richText,
    bool resizeTextForBestFit, std::int32_t resizeTextMinSize, std::int32_t resizeTextMaxSize,
    std::int32_t verticalOverflow, std::int32_t horizontalOverflow, bool updateBounds, std::int32_t anchor,
    float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry,
    std::uint32_t* error)
{
    TextGenerator& generator = GeneratorSelf(self);
    Font& nativeFont = FontSelf(font);
    TextRendering::TextGenerationSettings settings;
    settings.color = *color;
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText;
    settings.resizeTextForBestFit = resizeTextForBestFit;
    settings.resizeTextMinSize = resizeTextMinSize;
    settings.resizeTextMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds;
    settings.textAnchor = anchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds;
    settings.alignByGeometry = alignByGeometry;
    const std::vector<std::uint16_t> units = UnitsOfScriptString(text);
    const std::uint32_t errors = generator.Populate(units.data(), std::int32_t(units.size()), &nativeFont, settings);
    if (error != nullptr)
        *error = errors;
    return generator.IsGenerated();
}

void TextGenerator_INTERNAL_get_rectExtents(ScriptingObject* self, Rectf* value)
{
    const Vector2f& extents = GeneratorSelf(self).RectExtents();
    *value = Rectf{0.0f, 0.0f, extents.x, extents.y};
}

void TextGenerator_GetVerticesInternal(ScriptingObject* self, ScriptingObject* vertices)
{
    CopyIntoList(self, vertices, &TextGenerator::Vertices, &TextRenderingScriptClasses::uiVertex);
}

std::int32_t TextGenerator_get_characterCount(ScriptingObject* self)
{
    const TextGenerator& generator = GeneratorSelf(self);
    return generator.IsGenerated() ? std::int32_t(generator.Characters().size()) : 0;
}

void TextGenerator_GetCharactersInternal(ScriptingObject* self, ScriptingObject* characters)
{
    CopyIntoList(self, characters, &TextGenerator::Characters, &TextRenderingScriptClasses::uiCharInfo);
}

std::int32_t TextGenerator_get_lineCount(ScriptingObject* self)
{
    const TextGenerator& generator = GeneratorSelf(self);
    return generator.IsGenerated() ? std::int32_t(generator.Lines().size()) : 0;
}

void TextGenerator_GetLinesInternal(ScriptingObject* self, ScriptingObject* lines)
{
    CopyIntoList(self, lines, &TextGenerator::Lines, &TextRenderingScriptClasses::uiLineInfo);
}

void RegisterFontInternalCalls()
{
    static const InternalCallEntry kFontInternalCalls[] = {
        VELTA_INTERNAL_CALL("Font", "get_material", Font_get_material),
        VELTA_INTERNAL_CALL("Font", "HasCharacter", Font_HasCharacter),
        VELTA_INTERNAL_CALL("Font", "get_fontNames", Font_get_fontNames),
        VELTA_INTERNAL_CALL("Font", "RequestCharactersInTexture", Font_RequestCharactersInTexture),
        VELTA_INTERNAL_CALL("Font", "GetCharacterInfo", Font_GetCharacterInfo),
        VELTA_INTERNAL_CALL("Font", "get_dynamic", Font_get_dynamic),
        VELTA_INTERNAL_CALL("Font", "get_fontSize", Font_get_fontSize),
        VELTA_INTERNAL_CALL("TextGenerator", "Init", TextGenerator_Init),
        VELTA_INTERNAL_CALL("TextGenerator", "Dispose_cpp", TextGenerator_Dispose_cpp),
        VELTA_INTERNAL_CALL("TextGenerator", "INTERNAL_CALL_Populate_Internal_cpp",
                            TextGenerator_INTERNAL_CALL_Populate_Internal_cpp),
        VELTA_INTERNAL_CALL("TextGenerator", "INTERNAL_get_rectExtents", TextGenerator_INTERNAL_get_rectExtents),
        VELTA_INTERNAL_CALL("TextGenerator", "GetVerticesInternal", TextGenerator_GetVerticesInternal),
        VELTA_INTERNAL_CALL("TextGenerator", "get_characterCount", TextGenerator_get_characterCount),
        VELTA_INTERNAL_CALL("TextGenerator", "GetCharactersInternal", TextGenerator_GetCharactersInternal),
        VELTA_INTERNAL_CALL("TextGenerator", "get_lineCount", TextGenerator_get_lineCount),
        VELTA_INTERNAL_CALL("TextGenerator", "GetLinesInternal", TextGenerator_GetLinesInternal),
    };
    ScriptingAddInternalCalls(kFontInternalCalls);
    TextRendering::SetFontTextureRebuiltHook(&InvokeScriptTextureRebuilt);
}
