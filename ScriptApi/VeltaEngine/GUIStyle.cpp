#include "ScriptApi/VeltaEngine/GUIStyle.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <cmath>

namespace VeltaEngine
{
namespace
{
using Self = Quenix::Object*;
using ObjectResult = Quenix::Ref<Quenix::Object>;

enum StateIndex : std::int32_t
{
    kNormal,
    kHover,
    kActive,
    kFocused,
    kOnNormal,
    kOnHover,
    kOnActive,
    kOnFocused
};

enum OffsetIndex : std::int32_t
{
    kBorder,
    kMargin,
    kPadding,
    kOverflow
};
} // namespace

GUIStyleState::GUIStyleState()
{
    InternalCall<"VeltaEngine.GUIStyleState::Init()", void(Self)>::Invoke(this);
}

GUIStyleState::GUIStyleState(const Quenix::Ref<Quenix::Object>& sourceStyle, void* record)
    : m_Ptr(record), m_SourceStyle(sourceStyle)
{
}

GUIStyleState::~GUIStyleState()
{
    if (m_SourceStyle.Get() != nullptr)
        return;
    // A finalizer lets nothing escape.
    try
    {
        InternalCall<"VeltaEngine.GUIStyleState::Cleanup()", void(Self)>::Invoke(this);
    }
    catch (...)
    {
    }
}

Quenix::Ref<Texture2D> GUIStyleState::get_background()
{
    const ObjectResult texture =
        InternalCall<"VeltaEngine.GUIStyleState::GetBackgroundInternal()", ObjectResult(Self)>::Invoke(this);
    return Quenix::Ref<Texture2D>(static_cast<Texture2D*>(texture.Get()));
}

Color GUIStyleState::get_textColor()
{
    return InternalCall<"VeltaEngine.GUIStyleState::INTERNAL_get_textColor(VeltaEngine.Color&)",
                        void(Self, Color*)>::Get(this);
}

void GUIStyleState::set_textColor(const Color& value)
{
    InternalCall<"VeltaEngine.GUIStyleState::INTERNAL_set_textColor(VeltaEngine.Color&)",
                 void(Self, Color*)>::Set(this, value);
}

const Quenix::ClassInfo& GUIStyleState::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GUIStyleState::m_Ptr, "m_Ptr", kFieldPrivate),
        DescribeField(&GUIStyleState::m_SourceStyle, "m_SourceStyle", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&GUIStyleState::get_background>("get_background"),
        DescribeMethod<&GUIStyleState::get_textColor>("get_textColor"),
        DescribeMethod<&GUIStyleState::set_textColor>("set_textColor"),
    };
    static const ClassInfo info =
        DescribeClass<GUIStyleState>("VeltaEngine", "GUIStyleState", fields, methods);
    return info;
}

GUIStyle::GUIStyle()
{
    InternalCall<"VeltaEngine.GUIStyle::Init()", void(Self)>::Invoke(this);
}

GUIStyle::GUIStyle(const Quenix::Ref<GUIStyle>& other)
{
    InternalCall<"VeltaEngine.GUIStyle::InitCopy(VeltaEngine.GUIStyle)", void(Self, Self)>::Invoke(
        this, other.Get());
}

GUIStyle::~GUIStyle()
{
    // A finalizer lets nothing escape.
    try
    {
        InternalCall<"VeltaEngine.GUIStyle::Cleanup()", void(Self)>::Invoke(this);
    }
    catch (...)
    {
    }
}

Quenix::String GUIStyle::get_name()
{
    const ObjectResult text =
        InternalCall<"VeltaEngine.GUIStyle::get_name()", ObjectResult(Self)>::Invoke(this);
    return Quenix::String(static_cast<Quenix::StringObject*>(text.Get()));
}

void GUIStyle::set_name(const Quenix::String& value)
{
    InternalCall<"VeltaEngine.GUIStyle::set_name(System.String)", void(Self, Self)>::Invoke(
        this, value.Get());
}

Quenix::Ref<GUIStyleState> GUIStyle::StateAt(std::int32_t index)
{
    void* record = InternalCall<"VeltaEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr("
                                "VeltaEngine.GUIStyle,System.Int32)",
                                void*(Self, std::int32_t)>::Invoke(this, index);
    return Quenix::New<GUIStyleState>(Quenix::Ref<Quenix::Object>(this), record);
}

void GUIStyle::AssignState(std::int32_t index, const Quenix::Ref<GUIStyleState>& value)
{
    InternalCall<"VeltaEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)",
                 void(Self, std::int32_t, void*)>::Invoke(this, index,
                                                          value.Get() != nullptr ? value->m_Ptr
                                                                                 : nullptr);
}

Quenix::Ref<RectOffset> GUIStyle::OffsetAt(std::int32_t index)
{
    void* record = InternalCall<"VeltaEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr("
                                "VeltaEngine.GUIStyle,System.Int32)",
                                void*(Self, std::int32_t)>::Invoke(this, index);
    return Quenix::New<RectOffset>(Quenix::Ref<Quenix::Object>(this), record);
}

void GUIStyle::AssignOffset(std::int32_t index, const Quenix::Ref<RectOffset>& value)
{
    InternalCall<"VeltaEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)",
                 void(Self, std::int32_t, void*)>::Invoke(this, index,
                                                          value.Get() != nullptr
                                                              ? value->m_NativeOffsets
                                                              : nullptr);
}

Quenix::Ref<GUIStyleState> GUIStyle::get_normal() { return StateAt(kNormal); }
Quenix::Ref<GUIStyleState> GUIStyle::get_hover() { return StateAt(kHover); }
Quenix::Ref<GUIStyleState> GUIStyle::get_active() { return StateAt(kActive); }
Quenix::Ref<GUIStyleState> GUIStyle::get_focused() { return StateAt(kFocused); }
Quenix::Ref<GUIStyleState> GUIStyle::get_onNormal() { return StateAt(kOnNormal); }
Quenix::Ref<GUIStyleState> GUIStyle::get_onHover() { return StateAt(kOnHover); }
Quenix::Ref<GUIStyleState> GUIStyle::get_onActive() { return StateAt(kOnActive); }
Quenix::Ref<GUIStyleState> GUIStyle::get_onFocused() { return StateAt(kOnFocused); }
void GUIStyle::set_normal(const Quenix::Ref<GUIStyleState>& value) { AssignState(kNormal, value); }
void GUIStyle::set_hover(const Quenix::Ref<GUIStyleState>& value) { AssignState(kHover, value); }

Quenix::Ref<RectOffset> GUIStyle::get_border() { return OffsetAt(kBorder); }
Quenix::Ref<RectOffset> GUIStyle::get_margin() { return OffsetAt(kMargin); }
Quenix::Ref<RectOffset> GUIStyle::get_padding() { return OffsetAt(kPadding); }
Quenix::Ref<RectOffset> GUIStyle::get_overflow() { return OffsetAt(kOverflow); }
void GUIStyle::set_padding(const Quenix::Ref<RectOffset>& value) { AssignOffset(kPadding, value); }
void GUIStyle::set_margin(const Quenix::Ref<RectOffset>& value) { AssignOffset(kMargin, value); }

#define VELTA_GUI_STYLE_PROPERTY(Type, name, scriptType)                                           \
    Type GUIStyle::get_##name()                                                                    \
    {                                                                                              \
        return InternalCall<"VeltaEngine.GUIStyle::get_" #name "()", Type(Self)>::Invoke(this);     \
    }                                                                                              \
    void GUIStyle::set_##name(Type value)                                                          \
    {                                                                                              \
        InternalCall<"VeltaEngine.GUIStyle::set_" #name "(" scriptType ")", void(Self, Type)>::Invoke( \
            this, value);                                                                          \
    }

VELTA_GUI_STYLE_PROPERTY(std::int32_t, imagePosition, "VeltaEngine.ImagePosition")
VELTA_GUI_STYLE_PROPERTY(std::int32_t, alignment, "VeltaEngine.TextAnchor")
VELTA_GUI_STYLE_PROPERTY(bool, wordWrap, "System.Boolean")
VELTA_GUI_STYLE_PROPERTY(std::int32_t, clipping, "VeltaEngine.TextClipping")
VELTA_GUI_STYLE_PROPERTY(float, fixedWidth, "System.Single")
VELTA_GUI_STYLE_PROPERTY(float, fixedHeight, "System.Single")
VELTA_GUI_STYLE_PROPERTY(bool, stretchWidth, "System.Boolean")
VELTA_GUI_STYLE_PROPERTY(bool, stretchHeight, "System.Boolean")
VELTA_GUI_STYLE_PROPERTY(std::int32_t, fontSize, "System.Int32")
VELTA_GUI_STYLE_PROPERTY(std::int32_t, fontStyle, "VeltaEngine.FontStyle")
VELTA_GUI_STYLE_PROPERTY(bool, richText, "System.Boolean")

#undef VELTA_GUI_STYLE_PROPERTY

Vector2 GUIStyle::get_contentOffset()
{
    return InternalCall<"VeltaEngine.GUIStyle::INTERNAL_get_contentOffset(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::Get(this);
}

void GUIStyle::set_contentOffset(const Vector2& value)
{
    InternalCall<"VeltaEngine.GUIStyle::INTERNAL_set_contentOffset(VeltaEngine.Vector2&)",
                 void(Self, Vector2*)>::Set(this, value);
}

Vector2 GUIStyle::get_clipOffset()
{
    return InternalCall<"VeltaEngine.GUIStyle::INTERNAL_get_Internal_clipOffset(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::Get(this);
}

void GUIStyle::set_clipOffset(const Vector2& value)
{
    InternalCall<"VeltaEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(VeltaEngine.Vector2&)",
                 void(Self, Vector2*)>::Set(this, value);
}

Quenix::Ref<Font> GUIStyle::get_font()
{
    const ObjectResult font =
        InternalCall<"VeltaEngine.GUIStyle::GetFontInternal()", ObjectResult(Self)>::Invoke(this);
    return Quenix::Ref<Font>(static_cast<Font*>(font.Get()));
}

void GUIStyle::set_font(const Quenix::Ref<Font>& value)
{
    InternalCall<"VeltaEngine.GUIStyle::SetFontInternal(VeltaEngine.Font)", void(Self, Self)>::Invoke(
        this, value.Get());
}

float GUIStyle::get_lineHeight()
{
    return std::round(InternalCall<"VeltaEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)",
                                   float(Self)>::Invoke(this));
}

std::int32_t GUIStyle::GetNumCharactersThatFitWithinWidth(const Quenix::String& text, float width)
{
    return InternalCall<"VeltaEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth("
                        "System.IntPtr,System.String,System.Single)",
                        std::int32_t(Self, Self, float)>::Invoke(this, text.Get(), width);
}

Vector2 GUIStyle::CalcSize(const Quenix::Ref<GUIContent>& content)
{
    return InternalCall<"VeltaEngine.GUIStyle::Internal_CalcSize(System.IntPtr,VeltaEngine.GUIContent,"
                        "VeltaEngine.Vector2&)",
                        void(Self, Self, Vector2*)>::InvokeReturningValue(this, content.Get());
}

Vector2 GUIStyle::CalcSizeWithConstraints(const Quenix::Ref<GUIContent>& content, Vector2 constraints)
{
    return InternalCall<"VeltaEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints("
                        "System.IntPtr,VeltaEngine.GUIContent,VeltaEngine.Vector2&,VeltaEngine.Vector2&)",
                        void(Self, Self, Vector2*, Vector2*)>::InvokeReturningValue(this, content.Get(),
                                                                                   &constraints);
}

float GUIStyle::CalcHeight(const Quenix::Ref<GUIContent>& content, float width)
{
    return InternalCall<"VeltaEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,VeltaEngine.GUIContent,"
                        "System.Single)",
                        float(Self, Self, float)>::Invoke(this, content.Get(), width);
}

void GUIStyle::CalcMinMaxWidth(const Quenix::Ref<GUIContent>& content, float& minWidth, float& maxWidth)
{
    InternalCall<"VeltaEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,VeltaEngine.GUIContent,"
                 "System.Single&,System.Single&)",
                 void(Self, Self, float*, float*)>::Invoke(this, content.Get(), &minWidth, &maxWidth);
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, const Quenix::Ref<GUIContent>& content,
                                         std::int32_t cursorStringIndex)
{
    return InternalCall<"VeltaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition("
                        "System.IntPtr,VeltaEngine.Rect&,VeltaEngine.GUIContent,System.Int32,"
                        "VeltaEngine.Vector2&)",
                        void(Self, Rect*, Self, std::int32_t, Vector2*)>::InvokeReturningValue(
        this, &position, content.Get(), cursorStringIndex);
}

std::int32_t GUIStyle::GetCursorStringIndex(Rect position, const Quenix::Ref<GUIContent>& content,
                                            Vector2 cursorPixelPosition)
{
    return InternalCall<"VeltaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex("
                        "System.IntPtr,VeltaEngine.Rect&,VeltaEngine.GUIContent,VeltaEngine.Vector2&)",
                        std::int32_t(Self, Rect*, Self, Vector2*)>::Invoke(this, &position, content.Get(),
                                                                           &cursorPixelPosition);
}

void GUIStyle::Draw(Rect position, const Quenix::Ref<GUIContent>& content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    InternalCall<"VeltaEngine.GUIStyle::Internal_Draw(System.IntPtr,VeltaEngine.Rect&,VeltaEngine.GUIContent,"
                 "System.Boolean,System.Boolean,System.Boolean,System.Boolean)",
                 void(Self, Rect*, Self, bool, bool, bool, bool)>::Invoke(this, &position, content.Get(), isHover,
                                                                          isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, const Quenix::Ref<GUIContent>& content, std::int32_t controlId, bool on)
{
    InternalCall<"VeltaEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,VeltaEngine.Rect&,"
                 "VeltaEngine.GUIContent,System.Int32,System.Boolean)",
                 void(Self, Rect*, Self, std::int32_t, bool)>::Invoke(this, &position, content.Get(), controlId,
                                                                      on);
}

void GUIStyle::DrawWithTextSelection(Rect position, const Quenix::Ref<GUIContent>& content, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus,
                                     bool drawSelectionAsComposition, std::int32_t firstSelectedCharacter,
                                     std::int32_t lastSelectedCharacter, Color cursorColor, Color selectionColor)
{
    InternalCall<"VeltaEngine.GUIStyle::Internal_DrawWithTextSelection(System.IntPtr,VeltaEngine.Rect&,"
                 "VeltaEngine.GUIContent,System.Boolean,System.Boolean,System.Boolean,System.Boolean,"
                 "System.Boolean,System.Int32,System.Int32,VeltaEngine.Color&,VeltaEngine.Color&)",
                 void(Self, Rect*, Self, bool, bool, bool, bool, bool, std::int32_t, std::int32_t, Color*,
                      Color*)>::Invoke(this, &position, content.Get(), isHover, isActive, on, hasKeyboardFocus,
                                       drawSelectionAsComposition, firstSelectedCharacter, lastSelectedCharacter,
                                       &cursorColor, &selectionColor);
}

void GUIStyle::DrawCursor(Rect position, const Quenix::Ref<GUIContent>& content, std::int32_t cursorIndex,
                          Color cursorColor)
{
    InternalCall<"VeltaEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,VeltaEngine.Rect&,"
                 "VeltaEngine.GUIContent,System.Int32,VeltaEngine.Color&)",
                 void(Self, Rect*, Self, std::int32_t, Color*)>::Invoke(this, &position, content.Get(), cursorIndex,
                                                                        &cursorColor);
}

float GUIStyle::GetCursorFlashOffset()
{
    return InternalCall<"VeltaEngine.GUIStyle::Internal_GetCursorFlashOffset()", float()>::Invoke();
}

void GUIStyle::SetDefaultFont(const Quenix::Ref<Font>& font)
{
    InternalCall<"VeltaEngine.GUIStyle::SetDefaultFont(VeltaEngine.Font)", void(Self)>::Invoke(font.Get());
}

void GUIStyle::SetMouseTooltip(const Quenix::String& tooltip, Rect screenRect)
{
    InternalCall<"VeltaEngine.GUIStyle::INTERNAL_CALL_SetMouseTooltip(VeltaEngine.GUIStyle,System.String,"
                 "VeltaEngine.Rect&)",
                 void(Self, Self, Rect*)>::Invoke(this, tooltip.Get(), &screenRect);
}

Quenix::String GUIStyle::ToString()
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("GUIStyle '{0}'"_qs, get_name());
}

Quenix::Ref<GUIStyle> GUIStyle::get_none()
{
    if (s_None.Get() == nullptr)
        s_None = Quenix::New<GUIStyle>();
    return s_None;
}

void GUIStyle::ClearNone()
{
    s_None = nullptr;
}

bool GUIStyle::get_heightDependsOnWidth()
{
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != 2;
}

Vector2 GUIStyle::CalcScreenSize(Vector2 contentSize)
{
    const Quenix::Ref<RectOffset> padding = get_padding();
    const float fixedWidth = get_fixedWidth();
    const float fixedHeight = get_fixedHeight();
    return Vector2(fixedWidth != 0.0f ? fixedWidth
                                      : std::ceil(contentSize.x + float(padding->get_left() + padding->get_right())),
                   fixedHeight != 0.0f ? fixedHeight
                                       : std::ceil(contentSize.y + float(padding->get_top() + padding->get_bottom())));
}

const Quenix::ClassInfo& GUIStyle::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GUIStyle::m_Ptr, "m_Ptr", kFieldPrivate),
        DescribeStaticField(&GUIStyle::s_None, "s_None", kFieldPrivate),
        DescribeStaticField(&GUIStyle::s_DrawKeyboardFocus, "drawKeyboardFocus", kFieldPublic),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&GUIStyle::get_name>("get_name"),
        DescribeMethod<&GUIStyle::set_name>("set_name"),
        DescribeMethod<&GUIStyle::get_normal>("get_normal"),
        DescribeMethod<&GUIStyle::get_padding>("get_padding"),
        DescribeMethod<&GUIStyle::get_fontSize>("get_fontSize"),
        DescribeMethod<&GUIStyle::set_fontSize>("set_fontSize"),
        DescribeMethod<&GUIStyle::get_lineHeight>("get_lineHeight"),
        DescribeMethod<&GUIStyle::GetNumCharactersThatFitWithinWidth>("GetNumCharactersThatFitWithinWidth"),
        DescribeMethod<&GUIStyle::CalcSize>("CalcSize"),
        DescribeMethod<&GUIStyle::CalcHeight>("CalcHeight"),
        DescribeMethod<&GUIStyle::ToString>("ToString"),
    };
    static const ClassInfo info = DescribeClass<GUIStyle>("VeltaEngine", "GUIStyle", fields, methods);
    return info;
}
} // namespace VeltaEngine
