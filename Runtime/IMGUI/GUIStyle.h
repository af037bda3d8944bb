#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

class IGUITextBlock;
class Texture;
struct IMGUIState;

// How one interaction state of a style looks.
struct GUIStyleState
{
    std::int32_t m_Background = 0; // texture instance id; 0 = none
    ColorRGBA m_TextColor{0, 0, 0, 1};
};

struct RectOffset
{
    std::int32_t m_Left = 0, m_Right = 0, m_Top = 0, m_Bottom = 0;
};

// What a control shows: text, tooltip and an image.
struct GUIContentData
{
    std::u16string text;
    std::u16string tooltip;
    std::int32_t image = 0; // texture instance id; 0 = none
};

// The text side of style drawing: lays a content's text out in a rectangle with a style and a
// colour. The text module implements it over its text generator; without one, styles draw
// their backgrounds and images only.
class IGUIStyleText
{
public:
    virtual ~IGUIStyleText() = default;
    // The laid-out text, or null when the style has no usable font.
    virtual const IGUITextBlock* Generate(const struct GUIStyle& style, const Rectf& rect,
                                          const GUIContentData& content,
                                          const ColorRGBA& colour) = 0;
    // The laid-out text's extents.
    virtual Vector2f GetExtents(const IGUITextBlock& text) const = 0;
};
void SetGUIStyleText(IGUIStyleText* text);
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
    GUIStyleDrawPlan PlanDraw(const IMGUIState& state, const Rectf& rect,
                              const GUIContentData& content, bool isHover, bool isActive, bool on,
                              bool focus) const;
    // Draws for repaint events only; the other events draw nothing.
    void Draw(IMGUIState& state, const Rectf& rect, const GUIContentData& content, bool isHover,
              bool isActive, bool on, bool focus) const;
    void DrawForControl(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
                        std::int32_t id, bool on) const;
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
