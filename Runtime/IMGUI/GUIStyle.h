#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IGUITextBlock;
class Texture;
struct IMGUIState;

// How one interaction state of a style looks.
struct GUIStyleState
{
    std::int32_t m_Background = 0; // texture instance id; 0 = none
    ColorRGBA m_TextColor{0, 0, 0, 1};
};

// What a control shows: text, tooltip and an image.
struct GUIContentData
{
    std::u16string text;
    std::u16string tooltip;
    std::int32_t image = 0; // texture instance id; 0 = none
};

// One text layout a style asks the text side for: the style gives the font (m_Font, else the
// default GUI font), size, style, alignment and rich-text flag.
struct GUITextRequest
{
    const struct GUIStyle* style = nullptr;
    const std::u16string* text = nullptr;
    ColorRGBA colour{1, 1, 1, 1};
    float wrapWidth = 0; // 0: no wrapping
    float pixelsPerPoint = 1;
};

// The text side of the GUI styles: text layout with the style's font, and the font's line
// height and character fitting. The text module implements it over its text generator;
// without one, styles draw and measure their backgrounds and images only.
class IGUIStyleText
{
public:
    virtual ~IGUIStyleText() = default;
    // The laid-out text (valid until the next request), or null without a usable font.
    virtual const IGUITextBlock* Generate(const GUITextRequest& request) = 0;
    virtual Vector2f GetExtents(const IGUITextBlock& text) const = 0;
    // Where the cursor before character `index` sits when the text is placed in `rect`.
    virtual Vector2f GetCursorPosition(const IGUITextBlock& text, const Rectf& rect,
                                       int index) const = 0;
    // The character index nearest to the point when the text is placed in `rect`.
    virtual int GetCursorIndexAtPosition(const IGUITextBlock& text, const Rectf& rect,
                                         const Vector2f& point) const = 0;
    // The line spacing of the style's font at the style's size; 0 without a font.
    virtual float GetLineHeight(const struct GUIStyle& style) const = 0;
    // How many leading characters of the text fit in the width with the style's font.
    virtual int CharactersThatFit(const struct GUIStyle& style, const std::u16string& text,
                                  float width) const = 0;
};
void SetGUIStyleText(IGUIStyleText* text);
// The font of styles without one of their own (a font's instance id; 0: the built-in font).
void SetDefaultGUIFont(std::int32_t fontInstanceId);
std::int32_t GetDefaultGUIFont();
IGUIStyleText* GetGUIStyleText();

// What one style draw will do, worked out before drawing.
struct GUIStyleDrawPlan
{
    bool culled = false;
    Rectf rect;
    int stateIndex = 0; // 0-7, the state drawn from
    bool drawsBackground = false;
    Rectf backgroundRect;
    ColorRGBA backgroundColour;
    ColorRGBA imageColour;
    ColorRGBA textColour;
    Rectf imageRect;
    Rectf textRect;
    Vector2f contentSize{0, 0};
    bool clipsContent = false; // the content is clipped to clipRect
    bool contentHidden = false;
    Rectf clipRect;
    const IGUITextBlock* text = nullptr;
    Texture* image = nullptr;
};

// The look of one kind of control.
struct GUIStyle
{
    basic_string m_Name;
    GUIStyleState states[8]; // normal, hover, active, focused, then the four "on" ones
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    std::int32_t m_Font = 0;
    std::int32_t m_Alignment = 0;
    std::uint8_t m_WordWrap = 0;
    std::uint8_t m_RichText = 1;
    std::int32_t m_TextClipping = 0;
    std::int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0, 0};
    Vector2f clipOffset{0, 0};
    float m_FixedWidth = 0, m_FixedHeight = 0;
    std::int32_t m_FontSize = 0;
    std::int32_t m_FontStyle = 0;
    std::uint8_t m_StretchWidth = 1, m_StretchHeight = 0;

    enum StateIndex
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

    bool HasBackground(int index) const;
    int SelectState(const IMGUIState& state, bool isHover, bool isActive, bool on,
                    bool focus) const;
    // forTextSelection: as a text field draws, each rectangle component rounded by itself,
    // without culling and without the shared hover switch.
    GUIStyleDrawPlan PlanDraw(const IMGUIState& state, const Rectf& rect,
                              const GUIContentData& content, bool isHover, bool isActive, bool on,
                              bool focus, bool forTextSelection = false) const;
    void DrawPlannedBackground(const IMGUIState& state, const GUIStyleDrawPlan& plan) const;
    void DrawPlannedContent(const IMGUIState& state, const GUIStyleDrawPlan& plan) const;
    // Draws for repaint events only; the other events draw nothing.
    void Draw(IMGUIState& state, const Rectf& rect, const GUIContentData& content, bool isHover,
              bool isActive, bool on, bool focus) const;
    void DrawForControl(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
                        std::int32_t id, bool on) const;

    // Measurement, with the same text layout as drawing; without the text side the text
    // measures as empty.
    // The text laid out for the rectangle as drawing does (padding inset, wrapping beside an
    // image, the state's pixels per point); null without the text side or a font.
    const IGUITextBlock* GenerateText(const IMGUIState& state, const Rectf& rect,
                                      const GUIContentData& content, const ColorRGBA& colour) const;
    // The colour measuring uses: the normal state's text colour under the GUI colours.
    ColorRGBA MeasureColour(const IMGUIState& state) const;
    // A constraint <= 0 is none.
    Vector2f CalcSize(const IMGUIState& state, const GUIContentData& content,
                      const Vector2f& constraints = Vector2f(0, 0)) const;
    float CalcHeight(const IMGUIState& state, const GUIContentData& content, float width) const;
    // min and max stay as they are without the text side (unless the width is fixed).
    void CalcMinMaxWidth(const IMGUIState& state, const GUIContentData& content, float& minWidth,
                         float& maxWidth) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(const IMGUIState& state, const Rectf& rect,
                                    const GUIContentData& content, int index) const;
    int GetCursorStringIndex(const IMGUIState& state, const Rectf& rect,
                             const GUIContentData& content, const Vector2f& point) const;
    int GetNumCharactersThatFitWithinWidth(const std::u16string& text, float width) const;

    // Text editing overlays, drawn with plain quads over the text. The quads are worked out
    // first (in GUI coordinates); the draw calls draw them for repaint events only, clipped
    // like the content.
    std::vector<Rectf> SelectionQuads(const IMGUIState& state, const Rectf& rect,
                                      const GUIContentData& content, int first, int last) const;
    std::vector<Rectf> CompositionUnderlineQuads(const IMGUIState& state, const Rectf& rect,
                                                 const GUIContentData& content, int first,
                                                 int last) const;
    void DrawWithTextSelection(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
                               bool isHover, bool isActive, bool on, bool focus,
                               bool drawAsComposition, int first, int last,
                               const ColorRGBA& cursorColour,
                               const ColorRGBA& selectionColour) const;
    void DrawCursor(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
                    int position, const ColorRGBA& cursorColour) const;
};

// Places an image and a text block inside a rectangle. The image shrinks to fit (never grows)
// and keeps its aspect; out: the rectangles (zero width when absent) and the content's size.
struct GUIContentLayout
{
    Rectf imageRect;
    Rectf textRect;
    Vector2f contentSize{0, 0};
};
GUIContentLayout LayoutGUIContent(const Rectf& rect, Vector2f imageSize, const Vector2f& textSize,
                                  int imagePosition, int anchor, const Vector2f& offset);

// The button: pressed by a click inside it (true on the release inside) or by space with the
// keyboard focus.
bool DoButton(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
              const GUIStyle& style);
void DoLabel(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
             const GUIStyle& style);
void SetMouseTooltip(IMGUIState& state, const std::u16string& text);
