#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/RectOffset.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
// How one interaction state of a style looks: its background and text colour, kept in an engine
// record. A state made by script code owns its record; one of a style's states wraps the record
// inside the style's and keeps the style alive instead.
class GUIStyleState : public Quenix::Object
{
    QUENIX_CLASS(GUIStyleState, Quenix::Object);

public:
    GUIStyleState();
    GUIStyleState(const Quenix::Ref<Quenix::Object>& sourceStyle, void* record);
    ~GUIStyleState() override;

    Quenix::Ref<Texture2D> get_background();
    Color get_textColor();
    void set_textColor(const Color& value);

    // The engine record's address (first field: the engine's calls find it there).
    void* m_Ptr = nullptr;
    Quenix::Ref<Quenix::Object> m_SourceStyle;
};

// The look of one kind of immediate-mode control, kept in an engine record: eight states
// (normal, hover, active, focused and their "on" forms), four offsets (border, margin, padding,
// overflow), font, text layout and fixed size. Each read of a state or offset hands out a new
// wrapper over the record inside this style's; the wrapper keeps the style alive, the style
// keeps no wrapper (so the two make no reference cycle).
class GUIStyle : public Quenix::Object
{
    QUENIX_CLASS(GUIStyle, Quenix::Object);

public:
    GUIStyle();
    // A copy of the other style's record; raises for a null style.
    explicit GUIStyle(const Quenix::Ref<GUIStyle>& other);
    ~GUIStyle() override;

    Quenix::String get_name();
    void set_name(const Quenix::String& value);

    Quenix::Ref<GUIStyleState> get_normal();
    Quenix::Ref<GUIStyleState> get_hover();
    Quenix::Ref<GUIStyleState> get_active();
    Quenix::Ref<GUIStyleState> get_focused();
    Quenix::Ref<GUIStyleState> get_onNormal();
    Quenix::Ref<GUIStyleState> get_onHover();
    Quenix::Ref<GUIStyleState> get_onActive();
    Quenix::Ref<GUIStyleState> get_onFocused();
    // Copies the given state's record into this style's (null leaves it).
    void set_normal(const Quenix::Ref<GUIStyleState>& value);
    void set_hover(const Quenix::Ref<GUIStyleState>& value);

    Quenix::Ref<RectOffset> get_border();
    Quenix::Ref<RectOffset> get_margin();
    Quenix::Ref<RectOffset> get_padding();
    Quenix::Ref<RectOffset> get_overflow();
    void set_padding(const Quenix::Ref<RectOffset>& value);
    void set_margin(const Quenix::Ref<RectOffset>& value);

    std::int32_t get_imagePosition();
    void set_imagePosition(std::int32_t value);
    std::int32_t get_alignment();
    void set_alignment(std::int32_t value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    std::int32_t get_clipping();
    void set_clipping(std::int32_t value);
    Vector2 get_contentOffset();
    void set_contentOffset(const Vector2& value);
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    Quenix::Ref<Font> get_font();
    void set_font(const Quenix::Ref<Font>& value);
    std::int32_t get_fontSize();
    void set_fontSize(std::int32_t value);
    std::int32_t get_fontStyle();
    void set_fontStyle(std::int32_t value);
    bool get_richText();
    void set_richText(bool value);
    // The font's line height, rounded to whole pixels; zero without a usable font.
    float get_lineHeight();
    // How many of the text's first characters fit within the width, less the horizontal padding;
    // zero without a usable font.
    std::int32_t GetNumCharactersThatFitWithinWidth(const Quenix::String& text, float width);

    // The measures use the GUI state of the display being dispatched; they raise before the
    // immediate-mode GUI has started. Null content measures as empty.
    // The size the content takes in this style, padding included (a fixed size wins).
    Vector2 CalcSize(const Quenix::Ref<GUIContent>& content);
    // As CalcSize, the text wrapping at the constraint's width; a side of zero or less is free.
    Vector2 CalcSizeWithConstraints(const Quenix::Ref<GUIContent>& content, Vector2 constraints);
    // The height the content takes at that width.
    float CalcHeight(const Quenix::Ref<GUIContent>& content, float width);
    // The narrowest and widest the content lays out (word wrapping gives a narrower minimum).
    void CalcMinMaxWidth(const Quenix::Ref<GUIContent>& content, float& minWidth, float& maxWidth);
    // Where the cursor before the character at the index stands when the content is drawn in
    // the rectangle.
    Vector2 GetCursorPixelPosition(Rect position, const Quenix::Ref<GUIContent>& content,
                                   std::int32_t cursorStringIndex);
    // The character index nearest to the point when the content is drawn in the rectangle.
    std::int32_t GetCursorStringIndex(Rect position, const Quenix::Ref<GUIContent>& content,
                                      Vector2 cursorPixelPosition);
    // A copy of the offset the GUI clip stack gives its contents, kept per style.
    Vector2 get_clipOffset();
    void set_clipOffset(const Vector2& value);

    // Drawing, for repaint events only, in the GUI state of the display being dispatched.
    void Draw(Rect position, const Quenix::Ref<GUIContent>& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    // As the control of that id: its hover, active and focus from the GUI state; the content's
    // tooltip is kept while the control is under the mouse or has the keyboard.
    void Draw(Rect position, const Quenix::Ref<GUIContent>& content, std::int32_t controlId, bool on);
    // The content with the characters between the two indices selected (or underlined as a
    // composition) and the cursor at the last.
    void DrawWithTextSelection(Rect position, const Quenix::Ref<GUIContent>& content, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                               std::int32_t firstSelectedCharacter, std::int32_t lastSelectedCharacter,
                               Color cursorColor, Color selectionColor);
    void DrawCursor(Rect position, const Quenix::Ref<GUIContent>& content, std::int32_t cursorIndex,
                    Color cursorColor);
    // When the display being dispatched last had input (real-time seconds): a text cursor blinks
    // from there.
    static float GetCursorFlashOffset();
    // The font of styles without one of their own; null goes back to the built-in font.
    static void SetDefaultFont(const Quenix::Ref<Font>& font);
    // Makes the text the tooltip of what is under the mouse.
    void SetMouseTooltip(const Quenix::String& tooltip, Rect screenRect);

    Quenix::String ToString() override;

    // The style without any look: made on first read.
    static Quenix::Ref<GUIStyle> get_none();
    // Forgets the style without any look; the next read makes a new one.
    static void ClearNone();
    // Whether the height of the content depends on the width it gets: word-wrapped text with no
    // fixed height and not just an image.
    bool get_heightDependsOnWidth();
    // The content's size with this style's padding (a fixed size wins), rounded up.
    Vector2 CalcScreenSize(Vector2 contentSize);

    // The engine record's address (first field: the engine's calls find it there).
    void* m_Ptr = nullptr;
    static inline Quenix::Ref<GUIStyle> s_None;
    static inline bool s_DrawKeyboardFocus = true;

private:
    Quenix::Ref<GUIStyleState> StateAt(std::int32_t index);
    void AssignState(std::int32_t index, const Quenix::Ref<GUIStyleState>& value);
    Quenix::Ref<RectOffset> OffsetAt(std::int32_t index);
    void AssignOffset(std::int32_t index, const Quenix::Ref<RectOffset>& value);
};
} // namespace VeltaEngine
