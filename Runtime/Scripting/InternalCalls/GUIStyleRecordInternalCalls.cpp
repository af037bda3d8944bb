#include "Runtime/Scripting/InternalCalls/GUIStyleRecordInternalCalls.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Object.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The style records behind script GUIStyle and GUIStyleState objects. Each script object keeps
// its record's address in its first field; a style's states and offsets are handed out as
// addresses inside the style's record, which the script side wraps without owning.
//
// A style's offsets are read and written by the script RectOffset's calls as four int32
// (left, right, top, bottom).
static_assert(sizeof(RectOffset) == 4 * sizeof(std::int32_t));
static_assert(offsetof(RectOffset, left) == 0 && offsetof(RectOffset, right) == 4 &&
              offsetof(RectOffset, top) == 8 && offsetof(RectOffset, bottom) == 12);

namespace
{
constexpr int kStateCount = 8;
constexpr int kOffsetCount = 4; // border, margin, padding, overflow

GUIStyle& StyleOf(ScriptingObject* self)
{
    auto* style = ScriptingObjectFirstField<GUIStyle*>(self);
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    return *style;
}

GUIStyleState& StateOf(ScriptingObject* self)
{
    auto* state = ScriptingObjectFirstField<GUIStyleState*>(self);
    if (state == nullptr)
        RaiseNullReferenceException("GetRef");
    return *state;
}

int CheckedStateIndex(std::int32_t index)
{
    if (index < 0 || index >= kStateCount)
        RaiseArgumentException("Style state index %d is out of range 0 to %d", index,
                               kStateCount - 1);
    return index;
}

RectOffset& OffsetAt(GUIStyle& style, std::int32_t index)
{
    switch (index)
    {
    case 0:
        return style.m_Border;
    case 1:
        return style.m_Margin;
    case 2:
        return style.m_Padding;
    case 3:
        return style.m_Overflow;
    default:
        RaiseArgumentException("Style offset index %d is out of range 0 to %d", index,
                               kOffsetCount - 1);
    }
}
// The string in the content's named field (null when the content, field or string is missing).
const ScriptingObject* ContentString(const ScriptingObject* content, const char* name)
{
    if (content == nullptr)
        return nullptr;
    const Quenix::FieldInfo* field = Quenix::FindField(content->GetClass(), name);
    if (field == nullptr || field->IsStatic())
        return nullptr;
    const ScriptingObject* value = nullptr;
    std::memcpy(&value, reinterpret_cast<const char*>(content) + field->offset, sizeof(value));
    return value;
}

std::u16string ContentText(const ScriptingObject* string)
{
    std::int32_t length = 0;
    const char16_t* units = ScriptingStringUnits(string, length);
    return units != nullptr && length > 0 ? std::u16string(units, std::size_t(length)) : std::u16string();
}

GUIContentData ContentOf(const ScriptingObject* content)
{
    return ScriptGUIContentData(content);
}

IMGUIState& DispatchedState()
{
    return DispatchedIMGUIState();
}

const IMGUIState& MeasuringState()
{
    return DispatchedState();
}
} // namespace

GUIContentData ScriptGUIContentData(const ScriptingObject* content)
{
    GUIContentData data;
    if (content == nullptr)
    {
        ErrorString("GUIContent is null. Use GUIContent.none.");
        return data;
    }
    data.text = ContentText(ContentString(content, "m_Text"));
    data.tooltip = ContentText(ContentString(content, "m_Tooltip"));
    return data;
}

IMGUIState& DispatchedIMGUIState()
{
    IMGUIState* state = GetCurrentIMGUIState();
    if (state == nullptr)
        RaiseNullReferenceException("The immediate-mode GUI has not started");
    return *state;
}

GUIStyle& ScriptGUIStyleRecord(void* record)
{
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<GUIStyle*>(record);
}

void GUIStyle_Init(ScriptingObject* self)
{
    if (self != nullptr && ScriptingObjectFirstField<GUIStyle*>(self) == nullptr)
        SetScriptingObjectFirstField(self, new GUIStyle());
}

// A record copied from the other style's record; a null or recordless other raises.
void GUIStyle_InitCopy(ScriptingObject* self, ScriptingObject* other)
{
    if (self == nullptr || ScriptingObjectFirstField<GUIStyle*>(self) != nullptr)
        return;
    SetScriptingObjectFirstField(self, new GUIStyle(StyleOf(other)));
}

void GUIStyle_Cleanup(ScriptingObject* self)
{
    delete ScriptingObjectFirstField<GUIStyle*>(self);
    SetScriptingObjectFirstField<GUIStyle*>(self, nullptr);
}

ScriptingObjectPtr GUIStyle_get_name(ScriptingObject* self)
{
    return ScriptingStringNew(StyleOf(self).m_Name.c_str());
}

void GUIStyle_set_name(ScriptingObject* self, ScriptingObject* value)
{
    StyleOf(self).m_Name = ScriptingStringTobasic_string(value);
}

void* GUIStyle_INTERNAL_CALL_GetStyleStatePtr(ScriptingObject* self, std::int32_t index)
{
    return &StyleOf(self).states[CheckedStateIndex(index)];
}

// Copies a state record (by address) into the style's state at the index; a null source
// leaves it as it is.
void GUIStyle_AssignStyleState(ScriptingObject* self, std::int32_t index, void* source)
{
    GUIStyleState& target = StyleOf(self).states[CheckedStateIndex(index)];
    if (source != nullptr)
        target = *static_cast<const GUIStyleState*>(source);
}

void* GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(ScriptingObject* self, std::int32_t index)
{
    return &OffsetAt(StyleOf(self), index);
}

void GUIStyle_AssignRectOffset(ScriptingObject* self, std::int32_t index, void* source)
{
    RectOffset& target = OffsetAt(StyleOf(self), index);
    if (source != nullptr)
        target = *static_cast<const RectOffset*>(source);
}

#define VELTA_STYLE_INT_PROPERTY(name, field)                                                      \
    std::int32_t GUIStyle_get_##name(ScriptingObject* self)                                        \
    {                                                                                              \
        return StyleOf(self).field;                                                                \
    }                                                                                              \
    void GUIStyle_set_##name(ScriptingObject* self, std::int32_t value)                            \
    {                                                                                              \
        StyleOf(self).field = value;                                                               \
    }

#define VELTA_STYLE_BOOL_PROPERTY(name, field)                                                     \
    bool GUIStyle_get_##name(ScriptingObject* self)                                                \
    {                                                                                              \
        return StyleOf(self).field != 0;                                                           \
    }                                                                                              \
    void GUIStyle_set_##name(ScriptingObject* self, bool value)                                    \
    {                                                                                              \
        StyleOf(self).field = value ? 1 : 0;                                                       \
    }

#define VELTA_STYLE_FLOAT_PROPERTY(name, field)                                                    \
    float GUIStyle_get_##name(ScriptingObject* self)                                               \
    {                                                                                              \
        return StyleOf(self).field;                                                                \
    }                                                                                              \
    void GUIStyle_set_##name(ScriptingObject* self, float value)                                   \
    {                                                                                              \
        StyleOf(self).field = value;                                                               \
    }

VELTA_STYLE_INT_PROPERTY(imagePosition, m_ImagePosition)
VELTA_STYLE_INT_PROPERTY(alignment, m_Alignment)
VELTA_STYLE_INT_PROPERTY(clipping, m_TextClipping)
VELTA_STYLE_INT_PROPERTY(fontSize, m_FontSize)
VELTA_STYLE_INT_PROPERTY(fontStyle, m_FontStyle)
VELTA_STYLE_BOOL_PROPERTY(wordWrap, m_WordWrap)
VELTA_STYLE_BOOL_PROPERTY(richText, m_RichText)
VELTA_STYLE_BOOL_PROPERTY(stretchWidth, m_StretchWidth)
VELTA_STYLE_BOOL_PROPERTY(stretchHeight, m_StretchHeight)
VELTA_STYLE_FLOAT_PROPERTY(fixedWidth, m_FixedWidth)
VELTA_STYLE_FLOAT_PROPERTY(fixedHeight, m_FixedHeight)

#undef VELTA_STYLE_INT_PROPERTY
#undef VELTA_STYLE_BOOL_PROPERTY
#undef VELTA_STYLE_FLOAT_PROPERTY

void GUIStyle_INTERNAL_get_contentOffset(ScriptingObject* self, Vector2f* out)
{
    *out = StyleOf(self).m_ContentOffset;
}

void GUIStyle_INTERNAL_set_contentOffset(ScriptingObject* self, const Vector2f* value)
{
    StyleOf(self).m_ContentOffset = *value;
}

void GUIStyle_INTERNAL_get_Internal_clipOffset(ScriptingObject* self, Vector2f* out)
{
    *out = StyleOf(self).clipOffset;
}

void GUIStyle_INTERNAL_set_Internal_clipOffset(ScriptingObject* self, const Vector2f* value)
{
    StyleOf(self).clipOffset = *value;
}

// The style's font, or null when it has none (the text side then falls back to the GUI font).
ScriptingObjectPtr GUIStyle_GetFontInternal(ScriptingObject* self)
{
    TextRendering::Font* font = PPtr<TextRendering::Font>(StyleOf(self).m_Font).Get();
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(font));
}

void GUIStyle_SetFontInternal(ScriptingObject* self, ScriptingObject* value)
{
    Object* native = ManagedObjectNativePointer(value);
    StyleOf(self).m_Font = native != nullptr && native->Is<TextRendering::Font>() ? native->GetInstanceID() : 0;
}

// The style's font, else the GUI's default font, else the built-in font; none gives 0. With a
// style size and a font size (both non-zero): min(style size, 500) x line spacing / font size;
// else the line spacing.
float GUIStyle_Internal_GetLineHeight(ScriptingObject* self)
{
    const GUIStyle& style = StyleOf(self);
    const TextRendering::Font* font = PPtr<TextRendering::Font>(style.m_Font).Get();
    if (font == nullptr)
        font = PPtr<TextRendering::Font>(GetDefaultGUIFont()).Get();
    if (font == nullptr)
        font = TextRendering::GetBuiltinFont();
    if (font == nullptr)
        return 0.0f;
    if (style.m_FontSize != 0 && font->m_FontSize != 0)
        return float(std::min(style.m_FontSize, 500)) * font->m_LineSpacing / float(font->m_FontSize);
    return font->m_LineSpacing;
}

// How many of the text's first characters fit within the width less the style's padding.
std::int32_t GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(ScriptingObject* self,
                                                                  ScriptingObject* text, float width)
{
    std::int32_t length = 0;
    const char16_t* units = ScriptingStringUnits(text, length);
    const GUIStyle& style = StyleOf(self);
    if (units == nullptr || length <= 0)
        return 0;
    return style.GetNumCharactersThatFitWithinWidth(std::u16string(units, std::size_t(length)), width);
}

void GUIStyle_Internal_CalcSize(ScriptingObject* self, ScriptingObject* content, Vector2f* out)
{
    const GUIStyle& style = StyleOf(self);
    *out = style.CalcSize(MeasuringState(), ContentOf(content));
}

// A constraint of zero or less leaves that side free.
void GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(ScriptingObject* self,
                                                             ScriptingObject* content,
                                                             const Vector2f* constraints, Vector2f* out)
{
    const GUIStyle& style = StyleOf(self);
    *out = style.CalcSize(MeasuringState(), ContentOf(content), *constraints);
}

float GUIStyle_Internal_CalcHeight(ScriptingObject* self, ScriptingObject* content, float width)
{
    const GUIStyle& style = StyleOf(self);
    return style.CalcHeight(MeasuringState(), ContentOf(content), width);
}

void GUIStyle_Internal_CalcMinMaxWidth(ScriptingObject* self, ScriptingObject* content, float* minWidth,
                                       float* maxWidth)
{
    const GUIStyle& style = StyleOf(self);
    float low = 0.0f;
    float high = 0.0f;
    style.CalcMinMaxWidth(MeasuringState(), ContentOf(content), low, high);
    *minWidth = low;
    *maxWidth = high;
}

void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(ScriptingObject* self, const Rectf* rect,
                                                            ScriptingObject* content,
                                                            std::int32_t cursorIndex, Vector2f* out)
{
    const GUIStyle& style = StyleOf(self);
    *out = style.GetCursorPixelPosition(MeasuringState(), *rect, ContentOf(content), cursorIndex);
}

std::int32_t GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(ScriptingObject* self, const Rectf* rect,
                                                                  ScriptingObject* content,
                                                                  const Vector2f* point)
{
    const GUIStyle& style = StyleOf(self);
    return style.GetCursorStringIndex(MeasuringState(), *rect, ContentOf(content), *point);
}

// Drawing happens for repaint events only; the other events draw nothing.
void GUIStyle_Internal_Draw(ScriptingObject* self, const Rectf* rect, ScriptingObject* content, bool isHover,
                            bool isActive, bool on, bool hasKeyboardFocus)
{
    const GUIStyle& style = StyleOf(self);
    style.Draw(DispatchedState(), *rect, ContentOf(content), isHover, isActive, on, hasKeyboardFocus);
}

// Drawn as the control of that id: hover, active and focus come from the GUI state, and the
// content's tooltip is kept while the control is under the mouse or has the keyboard.
void GUIStyle_INTERNAL_CALL_Internal_Draw2(ScriptingObject* self, const Rectf* rect, ScriptingObject* content,
                                           std::int32_t controlId, bool on)
{
    const GUIStyle& style = StyleOf(self);
    style.DrawForControl(DispatchedState(), *rect, ContentOf(content), controlId, on);
}

// A prefix label: drawn as the control of that id, as Draw2 does.
void GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(ScriptingObject* self, const Rectf* rect,
                                                     ScriptingObject* content, std::int32_t controlId, bool on)
{
    GUIStyle_INTERNAL_CALL_Internal_Draw2(self, rect, content, controlId, on);
}

// When the display being dispatched last had input (real-time seconds): the cursor blinks from
// there. Zero without the GUI's dispatcher.
float GUIStyle_Internal_GetCursorFlashOffset()
{
    const IMGUIDispatcher* dispatcher = GetIMGUIDispatcher();
    return dispatcher != nullptr ? dispatcher->LastInputTime(CurrentIMGUIDisplay()) : 0.0f;
}

void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(ScriptingObject* self, const Rectf* rect, ScriptingObject* content,
                                                std::int32_t position, const ColorRGBA* cursorColour)
{
    const GUIStyle& style = StyleOf(self);
    style.DrawCursor(DispatchedState(), *rect, ContentOf(content), position, *cursorColour);
}

void GUIStyle_Internal_DrawWithTextSelection(ScriptingObject* self, const Rectf* rect, ScriptingObject* content,
                                             bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                                             bool drawSelectionAsComposition, std::int32_t firstSelected,
                                             std::int32_t lastSelected, const ColorRGBA* cursorColour,
                                             const ColorRGBA* selectionColour)
{
    const GUIStyle& style = StyleOf(self);
    style.DrawWithTextSelection(DispatchedState(), *rect, ContentOf(content), isHover, isActive, on,
                                hasKeyboardFocus, drawSelectionAsComposition, firstSelected, lastSelected,
                                *cursorColour, *selectionColour);
}

// The tooltip of the control under the mouse; the rectangle (where the control is on screen)
// is not kept.
void GUIStyle_INTERNAL_CALL_SetMouseTooltip(ScriptingObject* self, ScriptingObject* tooltip,
                                            const Rectf* /*screenRect*/)
{
    StyleOf(self);
    SetMouseTooltip(DispatchedState(), ContentText(tooltip));
}

// The font of styles without one of their own; null (or a non-font) goes back to the built-in.
void GUIStyle_SetDefaultFont(ScriptingObject* font)
{
    Object* native = ManagedObjectNativePointer(font);
    SetDefaultGUIFont(native != nullptr && native->Is<TextRendering::Font>() ? native->GetInstanceID() : 0);
}

void GUIStyleState_Init(ScriptingObject* self)
{
    if (self != nullptr && ScriptingObjectFirstField<GUIStyleState*>(self) == nullptr)
        SetScriptingObjectFirstField(self, new GUIStyleState());
}

void GUIStyleState_Cleanup(ScriptingObject* self)
{
    delete ScriptingObjectFirstField<GUIStyleState*>(self);
    SetScriptingObjectFirstField<GUIStyleState*>(self, nullptr);
}

ScriptingObjectPtr GUIStyleState_GetBackgroundInternal(ScriptingObject* self)
{
    Texture2D* texture = PPtr<Texture2D>(StateOf(self).m_Background).Get();
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(texture));
}

void GUIStyleState_INTERNAL_get_textColor(ScriptingObject* self, ColorRGBA* out)
{
    *out = StateOf(self).m_TextColor;
}

void GUIStyleState_INTERNAL_set_textColor(ScriptingObject* self, const ColorRGBA* value)
{
    StateOf(self).m_TextColor = *value;
}

void RegisterGUIStyleRecordInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("GUIStyle", "Init", GUIStyle_Init),
        VELTA_INTERNAL_CALL("GUIStyle", "InitCopy", GUIStyle_InitCopy),
        VELTA_INTERNAL_CALL("GUIStyle", "Cleanup", GUIStyle_Cleanup),
        VELTA_INTERNAL_CALL("GUIStyle", "get_name", GUIStyle_get_name),
        VELTA_INTERNAL_CALL("GUIStyle", "set_name", GUIStyle_set_name),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_GetStyleStatePtr",
                            GUIStyle_INTERNAL_CALL_GetStyleStatePtr),
        VELTA_INTERNAL_CALL("GUIStyle", "AssignStyleState", GUIStyle_AssignStyleState),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_GetRectOffsetPtr",
                            GUIStyle_INTERNAL_CALL_GetRectOffsetPtr),
        VELTA_INTERNAL_CALL("GUIStyle", "AssignRectOffset", GUIStyle_AssignRectOffset),
        VELTA_INTERNAL_CALL("GUIStyle", "get_imagePosition", GUIStyle_get_imagePosition),
        VELTA_INTERNAL_CALL("GUIStyle", "set_imagePosition", GUIStyle_set_imagePosition),
        VELTA_INTERNAL_CALL("GUIStyle", "get_alignment", GUIStyle_get_alignment),
        VELTA_INTERNAL_CALL("GUIStyle", "set_alignment", GUIStyle_set_alignment),
        VELTA_INTERNAL_CALL("GUIStyle", "get_wordWrap", GUIStyle_get_wordWrap),
        VELTA_INTERNAL_CALL("GUIStyle", "set_wordWrap", GUIStyle_set_wordWrap),
        VELTA_INTERNAL_CALL("GUIStyle", "get_clipping", GUIStyle_get_clipping),
        VELTA_INTERNAL_CALL("GUIStyle", "set_clipping", GUIStyle_set_clipping),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_get_contentOffset",
                            GUIStyle_INTERNAL_get_contentOffset),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_set_contentOffset",
                            GUIStyle_INTERNAL_set_contentOffset),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_get_Internal_clipOffset",
                            GUIStyle_INTERNAL_get_Internal_clipOffset),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_set_Internal_clipOffset",
                            GUIStyle_INTERNAL_set_Internal_clipOffset),
        VELTA_INTERNAL_CALL("GUIStyle", "get_fixedWidth", GUIStyle_get_fixedWidth),
        VELTA_INTERNAL_CALL("GUIStyle", "set_fixedWidth", GUIStyle_set_fixedWidth),
        VELTA_INTERNAL_CALL("GUIStyle", "get_fixedHeight", GUIStyle_get_fixedHeight),
        VELTA_INTERNAL_CALL("GUIStyle", "set_fixedHeight", GUIStyle_set_fixedHeight),
        VELTA_INTERNAL_CALL("GUIStyle", "get_stretchWidth", GUIStyle_get_stretchWidth),
        VELTA_INTERNAL_CALL("GUIStyle", "set_stretchWidth", GUIStyle_set_stretchWidth),
        VELTA_INTERNAL_CALL("GUIStyle", "get_stretchHeight", GUIStyle_get_stretchHeight),
        VELTA_INTERNAL_CALL("GUIStyle", "set_stretchHeight", GUIStyle_set_stretchHeight),
        VELTA_INTERNAL_CALL("GUIStyle", "Internal_GetLineHeight", GUIStyle_Internal_GetLineHeight),
        VELTA_INTERNAL_CALL("GUIStyle", "SetFontInternal", GUIStyle_SetFontInternal),
        VELTA_INTERNAL_CALL("GUIStyle", "GetFontInternal", GUIStyle_GetFontInternal),
        // While loading, the same look-up: instance ids resolve without loading anything.
        VELTA_INTERNAL_CALL("GUIStyle", "GetFontInternalDuringLoadingThread", GUIStyle_GetFontInternal),
        VELTA_INTERNAL_CALL("GUIStyle", "Internal_GetNumCharactersThatFitWithinWidth",
                            GUIStyle_Internal_GetNumCharactersThatFitWithinWidth),
        VELTA_INTERNAL_CALL("GUIStyle", "get_fontSize", GUIStyle_get_fontSize),
        VELTA_INTERNAL_CALL("GUIStyle", "set_fontSize", GUIStyle_set_fontSize),
        VELTA_INTERNAL_CALL("GUIStyle", "get_fontStyle", GUIStyle_get_fontStyle),
        VELTA_INTERNAL_CALL("GUIStyle", "set_fontStyle", GUIStyle_set_fontStyle),
        VELTA_INTERNAL_CALL("GUIStyle", "get_richText", GUIStyle_get_richText),
        VELTA_INTERNAL_CALL("GUIStyle", "set_richText", GUIStyle_set_richText),
        VELTA_INTERNAL_CALL("GUIStyle", "Internal_CalcSize", GUIStyle_Internal_CalcSize),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_Internal_CalcSizeWithConstraints",
                            GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints),
        VELTA_INTERNAL_CALL("GUIStyle", "Internal_CalcHeight", GUIStyle_Internal_CalcHeight),
        VELTA_INTERNAL_CALL("GUIStyle", "Internal_CalcMinMaxWidth", GUIStyle_Internal_CalcMinMaxWidth),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_Internal_GetCursorPixelPosition",
                            GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_Internal_GetCursorStringIndex",
                            GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex),
        VELTA_INTERNAL_CALL("GUIStyle", "Internal_Draw", GUIStyle_Internal_Draw),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_Internal_Draw2", GUIStyle_INTERNAL_CALL_Internal_Draw2),
        VELTA_INTERNAL_CALL("GUIStyle", "SetDefaultFont", GUIStyle_SetDefaultFont),
        VELTA_INTERNAL_CALL("GUIStyle", "Internal_GetCursorFlashOffset", GUIStyle_Internal_GetCursorFlashOffset),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_Internal_DrawPrefixLabel",
                            GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_Internal_DrawCursor",
                            GUIStyle_INTERNAL_CALL_Internal_DrawCursor),
        VELTA_INTERNAL_CALL("GUIStyle", "Internal_DrawWithTextSelection", GUIStyle_Internal_DrawWithTextSelection),
        VELTA_INTERNAL_CALL("GUIStyle", "INTERNAL_CALL_SetMouseTooltip", GUIStyle_INTERNAL_CALL_SetMouseTooltip),
        VELTA_INTERNAL_CALL("GUIStyleState", "Init", GUIStyleState_Init),
        VELTA_INTERNAL_CALL("GUIStyleState", "Cleanup", GUIStyleState_Cleanup),
        VELTA_INTERNAL_CALL("GUIStyleState", "GetBackgroundInternal",
                            GUIStyleState_GetBackgroundInternal),
        VELTA_INTERNAL_CALL("GUIStyleState", "GetBackgroundInternalFromDeserialization",
                            GUIStyleState_GetBackgroundInternal),
        VELTA_INTERNAL_CALL("GUIStyleState", "INTERNAL_get_textColor",
                            GUIStyleState_INTERNAL_get_textColor),
        VELTA_INTERNAL_CALL("GUIStyleState", "INTERNAL_set_textColor",
                            GUIStyleState_INTERNAL_set_textColor),
    };
    ScriptingAddInternalCalls(kCalls);
}
