#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
IGUIStyleText* s_Text = nullptr;
std::int32_t s_DefaultFont = 0;
constexpr std::int32_t kButtonHint = 2001146706;

Texture* ResolveTexture(std::int32_t id)
{
    if (id == 0)
        return nullptr;
    Object* object = InstanceIdToObject(id);
    return object != nullptr && object->IsDerivedFrom(Texture::s_TypeRecord)
               ? static_cast<Texture*>(object)
               : nullptr;
}

ColorRGBA Times(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

bool Contains(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width),
                y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

const Matrix4x4f& FrameMatrix(const IMGUIState& state)
{
    return state.clip.Frames().empty() ? Matrix4x4f::identity
                                       : state.clip.Frames().back().clipTextureMatrix;
}

void Scale(Vector2f& image, float s)
{
    image.x = std::floor(image.x * s + 0.5f);
    image.y = std::floor(image.y * s + 0.5f);
}
} // namespace

void SetDefaultGUIFont(std::int32_t fontInstanceId)
{
    s_DefaultFont = fontInstanceId;
}

std::int32_t GetDefaultGUIFont()
{
    return s_DefaultFont;
}

void SetGUIStyleText(IGUIStyleText* text)
{
    s_Text = text;
}

IGUIStyleText* GetGUIStyleText()
{
    return s_Text;
}

bool GUIStyle::HasBackground(int index) const
{
    return index >= 0 && index < 8 && ResolveTexture(states[index].m_Background) != nullptr;
}

int GUIStyle::SelectState(const IMGUIState& state, bool isHover, bool isActive, bool on,
                          bool focus) const
{
    const int base = on ? kOnNormal : kNormal;
    int s = -1;
    if (isHover && HasBackground(base + kHover))
        s = base + kHover;
    if (focus)
    {
        if (HasBackground(base + kFocused))
            s = base + kFocused;
        else if (HasBackground(base + kHover))
            s = base + kHover;
    }
    if (isHover && isActive && HasBackground(base + kActive))
        s = base + kActive;
    int c = state.enabled == 1 ? s : kNormal;
    if (on && (c == -1 || !HasBackground(c) || state.enabled == 0))
        c = kOnNormal;
    return c != -1 && HasBackground(c) ? c : kNormal;
}

GUIContentLayout LayoutGUIContent(const Rectf& r, Vector2f image, const Vector2f& text,
                                  int position, int anchor, const Vector2f& offset)
{
    GUIContentLayout out;
    Vector2f size(0, 0);
    bool produced = true;
    switch (position)
    {
    case 0:
        if (image.x > 0)
            Scale(image, std::clamp(std::min(r.height / image.y, (r.width - text.x) / image.x),
                                    0.0f, 1.0f));
        size = Vector2f(image.x + text.x, std::max(image.y, text.y));
        break;
    case 1:
        if (image.x > 0)
            Scale(image, std::clamp(std::min(r.width / image.x, (r.height - text.y) / image.y),
                                    0.0f, 1.0f));
        size = Vector2f(std::max(image.x, text.x), image.y + text.y);
        break;
    case 2:
        if (image.x > 0)
            Scale(image, std::min({r.width / image.x, r.height / image.y, 1.0f}));
        size = image;
        break;
    case 3:
        size = text;
        break;
    default:
        produced = false;
        break;
    }
    out.contentSize = produced ? size : Vector2f(size.x, 0);
    if (!produced)
        return out;
    const int a = std::clamp(anchor, 0, 8);
    const float hx = float(a % 3) * 0.5f, vy = float(a / 3) * 0.5f;
    const float x = std::floor(offset.x + r.x + hx * (r.width - size.x) + 0.5f);
    const float y = std::floor(offset.y + r.y + vy * (r.height - size.y) + 0.5f);
    switch (position)
    {
    case 0:
        if (image.x > 0)
            out.imageRect = Rectf{x, y + (size.y - image.y) * 0.5f, image.x, image.y};
        if (text.x > 0)
            out.textRect = Rectf{image.x > 0 ? x + image.x + 1 : x, y + (size.y - text.y) * 0.5f,
                                 text.x, text.y};
        break;
    case 1:
    case 2:
        if (image.x > 0)
            out.imageRect =
                Rectf{std::floor(x + (size.x - image.x) * 0.5f + 0.5f), y, image.x, image.y};
        if (position == 1 && text.x > 0)
            out.textRect =
                Rectf{std::floor(x + (size.x - text.x) * 0.5f + 0.5f), y + image.y, text.x, text.y};
        break;
    default:
        if (text.x > 0)
            out.textRect = Rectf{x, y, text.x, text.y};
        break;
    }
    return out;
}

GUIStyleDrawPlan GUIStyle::PlanDraw(const IMGUIState& state, const Rectf& rect,
                                    const GUIContentData& content, bool isHover, bool isActive,
                                    bool on, bool focus, bool forTextSelection) const
{
    GUIStyleDrawPlan plan;
    const float w = m_FixedWidth != 0 ? m_FixedWidth : rect.width;
    const float h = m_FixedHeight != 0 ? m_FixedHeight : rect.height;
    const float x0 = std::floor(rect.x + 0.5f), y0 = std::floor(rect.y + 0.5f);
    const float x1 = std::floor(rect.x + w + 0.5f), y1 = std::floor(rect.y + h + 0.5f);
    plan.rect = forTextSelection ? Rectf{x0, y0, std::floor(w + 0.5f), std::floor(h + 0.5f)}
                                 : Rectf{x0, y0, x1 - x0, y1 - y0};
    const Rectf& visible = state.clip.GetVisibleRect();
    if (!forTextSelection && (y1 < visible.y || y0 > visible.y + visible.height))
    {
        plan.culled = true;
        return plan;
    }
    const bool hoverEnabled =
        forTextSelection || state.shared == nullptr || state.shared->hoverEnabled != 0;
    plan.stateIndex = SelectState(state, isHover && hoverEnabled, isActive, on, focus);
    const GUIStyleState& st = states[plan.stateIndex];
    const float alphaScale = state.enabled == 0 ? 0.5f : 1.0f;

    // Background
    plan.drawsBackground = HasBackground(plan.stateIndex);
    plan.backgroundColour = Times(state.color, state.backgroundColor);
    plan.backgroundColour.a *= alphaScale;
    const Rectf& r = plan.rect;
    plan.backgroundRect = Rectf{r.x - float(m_Overflow.left), r.y - float(m_Overflow.top),
                                r.width + float(m_Overflow.left + m_Overflow.right),
                                r.height + float(m_Overflow.top + m_Overflow.bottom)};

    // Content
    plan.imageColour = Times(state.color, state.contentColor);
    plan.textColour = Times(st.m_TextColor, plan.imageColour);
    plan.imageColour.a *= alphaScale;
    plan.textColour.a *= alphaScale;
    Vector2f textSize(0, 0), imageSize(0, 0);
    if (m_ImagePosition != 2 && !content.text.empty() && s_Text != nullptr)
        if ((plan.text = GenerateText(state, r, content, plan.textColour)) != nullptr)
            textSize = s_Text->GetExtents(*plan.text);
    if (m_ImagePosition != 3)
        if ((plan.image = ResolveTexture(content.image)) != nullptr)
            imageSize = Vector2f(float(plan.image->DataWidth()), float(plan.image->DataHeight()));
    const Rectf contentRect{r.x + float(m_Padding.left), r.y + float(m_Padding.top),
                            r.width - float(m_Padding.left + m_Padding.right),
                            r.height - float(m_Padding.top + m_Padding.bottom)};
    const GUIContentLayout layout = LayoutGUIContent(contentRect, imageSize, textSize,
                                                     m_ImagePosition, m_Alignment, m_ContentOffset);
    plan.imageRect = layout.imageRect;
    plan.textRect = layout.textRect;
    plan.contentSize = layout.contentSize;
    const bool fits =
        layout.contentSize.x <= contentRect.width && layout.contentSize.y <= contentRect.height;
    if (m_TextClipping != 0 && !fits)
    {
        plan.clipsContent = true;
        const Rectf moved{contentRect.x + m_ContentOffset.x + clipOffset.x,
                          contentRect.y + m_ContentOffset.y + clipOffset.y, contentRect.width,
                          contentRect.height};
        plan.clipRect = Intersect(moved, visible);
        plan.contentHidden = plan.clipRect.width == 0 || plan.clipRect.height == 0;
    }
    return plan;
}

void GUIStyle::Draw(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
                    bool isHover, bool isActive, bool on, bool focus) const
{
    if (state.event == nullptr || state.event->type != InputEvent::kRepaint)
        return;
    const GUIStyleDrawPlan plan = PlanDraw(state, rect, content, isHover, isActive, on, focus);
    if (plan.culled)
        return;
    DrawPlannedBackground(state, plan);
    DrawPlannedContent(state, plan);
}

void GUIStyle::DrawPlannedBackground(const IMGUIState& state, const GUIStyleDrawPlan& plan) const
{
    SetGUIClipTextureMatrix(state.clip.GetVisibleRect(), FrameMatrix(state));
    if (plan.drawsBackground)
        DrawGUIImage(plan.backgroundRect, ResolveTexture(states[plan.stateIndex].m_Background),
                     plan.backgroundColour, float(m_Border.left), float(m_Border.right),
                     float(m_Border.top), float(m_Border.bottom));
}

void GUIStyle::DrawPlannedContent(const IMGUIState& state, const GUIStyleDrawPlan& plan) const
{
    if (plan.contentHidden)
        return;
    const Matrix4x4f& frame = FrameMatrix(state);
    if (plan.clipsContent)
        SetGUIClipTextureMatrix(plan.clipRect, frame);
    if (plan.text != nullptr && plan.textRect.width != 0)
        DrawGUIText(*plan.text, plan.textRect, plan.textColour);
    if (plan.image != nullptr && plan.imageRect.width != 0)
        DrawGUIImage(plan.imageRect, plan.image, plan.imageColour, 0, 0, 0, 0);
    if (plan.clipsContent)
        SetGUIClipTextureMatrix(state.clip.GetVisibleRect(), frame);
}

void GUIStyle::DrawForControl(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
                              std::int32_t id, bool on) const
{
    const std::int32_t hot = state.shared != nullptr ? state.shared->hotControl : 0;
    const bool mouseIn = state.event != nullptr && Contains(rect, state.event->position);
    bool isHover = false, tooltipHover = false;
    if (mouseIn && state.clip.MouseInsideClip())
    {
        state.mouseOverGUI = 1;
        isHover = hot == id || hot == 0;
        tooltipHover = true;
    }
    const bool isActive = hot == id && state.enabled != 0 && mouseIn;
    const bool focus = state.keyboardControl == id && state.enabled != 0 && state.focusAllowed != 0;
    Draw(state, rect, content, isHover, isActive, on, focus);
    if (content.tooltip.empty())
        return;
    if (hot == id || tooltipHover)
    {
        delete state.mouseTooltip;
        state.mouseTooltip = new std::u16string(content.tooltip);
    }
    if (focus)
    {
        delete state.keyboardTooltip;
        state.keyboardTooltip = new std::u16string(content.tooltip);
    }
}

bool DoButton(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
              const GUIStyle& style)
{
    const std::int32_t id = GetControlID(state, kButtonHint, 0, rect, true);
    if (state.event == nullptr || state.shared == nullptr)
        return false;
    InputEvent& event = *state.event;
    std::int32_t& hot = state.shared->hotControl;
    const bool inside = Contains(rect, event.position);
    switch (GetEventTypeForControl(state, event, id))
    {
    case 0:
        if (inside)
        {
            hot = id;
            event.type = InputEvent::kUsed;
        }
        return false;
    case 1:
        if (hot == id)
        {
            hot = 0;
            event.type = InputEvent::kUsed;
            if (inside)
            {
                state.changed = 1;
                return true;
            }
        }
        return false;
    case 3:
        if (hot == id)
            event.type = InputEvent::kUsed;
        return false;
    case 4:
        if (event.character == 32 && state.keyboardControl == id)
        {
            event.type = InputEvent::kUsed;
            state.changed = 1;
            return true;
        }
        return false;
    case 7:
        style.DrawForControl(state, rect, content, id, false);
        return false;
    default:
        return false;
    }
}

void DoLabel(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
             const GUIStyle& style)
{
    if (state.event == nullptr || state.event->type != InputEvent::kRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    if (!content.tooltip.empty() && Contains(rect, state.event->position) &&
        Contains(state.clip.GetVisibleRect(), state.event->position))
        SetMouseTooltip(state, content.tooltip);
}

void SetMouseTooltip(IMGUIState& state, const std::u16string& text)
{
    delete state.mouseTooltip;
    state.mouseTooltip = new std::u16string(text);
}

// Measurement

namespace
{
Rectf Inset(const Rectf& r, const RectOffset& o)
{
    return Rectf{r.x + float(o.left), r.y + float(o.top), r.width - float(o.left + o.right),
                 r.height - float(o.top + o.bottom)};
}

Vector2f ImageSizeOf(std::int32_t id)
{
    Texture* image = ResolveTexture(id);
    return image != nullptr ? Vector2f(float(image->DataWidth()), float(image->DataHeight()))
                            : Vector2f(0, 0);
}
} // namespace

const IGUITextBlock* GUIStyle::GenerateText(const IMGUIState& state, const Rectf& rect,
                                            const GUIContentData& content,
                                            const ColorRGBA& colour) const
{
    if (s_Text == nullptr)
        return nullptr;
    const Rectf padded = Inset(rect, m_Padding);
    GUITextRequest request;
    request.style = this;
    request.text = &content.text;
    request.colour = colour;
    if (m_WordWrap != 0)
    {
        if (m_ImagePosition == 2)
            return nullptr;
        request.wrapWidth = padded.width;
        const Vector2f image = ImageSizeOf(content.image);
        if (m_ImagePosition == 0 && image.x > 0)
            request.wrapWidth -= std::floor(
                image.x * std::clamp(std::min(padded.height / image.y, padded.width / image.x),
                                     0.0f, 1.0f) +
                0.5f);
    }
    const float frameScale = state.clip.Frames().empty() ? 1.0f : state.clip.Frames().back().scale;
    request.pixelsPerPoint = state.pixelsPerPoint * frameScale;
    return s_Text->Generate(request);
}

ColorRGBA GUIStyle::MeasureColour(const IMGUIState& state) const
{
    ColorRGBA colour = Times(Times(state.color, state.contentColor), states[kNormal].m_TextColor);
    if (state.enabled == 0)
        colour.a *= 0.5f;
    return colour;
}

float GUIStyle::GetLineHeight() const
{
    return s_Text != nullptr ? s_Text->GetLineHeight(*this) : 0.0f;
}

Vector2f GUIStyle::CalcSize(const IMGUIState& state, const GUIContentData& content,
                            const Vector2f& constraints) const
{
    if (m_FixedWidth != 0 && m_FixedHeight != 0)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    Vector2f text(0, 0);
    if (!content.text.empty() && m_ImagePosition != 2)
        if (const IGUITextBlock* block =
                GenerateText(state, Rectf{0, 0, 0, 0}, content, MeasureColour(state)))
            text = s_Text->GetExtents(*block);
    Vector2f image = m_ImagePosition != 3 ? ImageSizeOf(content.image) : Vector2f(0, 0);
    const float maxW = constraints.x, maxH = constraints.y;
    Vector2f size(0, 0);
    switch (m_ImagePosition)
    {
    case 0:
        if (image.x > 0)
        {
            const auto widthLimit = [&]
            {
                const float w = maxW - text.x;
                image.y = image.y * w / image.x;
                image.x = w;
            };
            if (maxH > 0 && image.y > maxH)
            {
                if (maxW > 0 && text.x + image.x > maxW && maxW / image.x <= maxH / image.y)
                    widthLimit();
                else
                {
                    image.x = image.x * maxH / image.y;
                    image.y = maxH;
                }
            }
            else if (maxW > 0 && text.x + image.x > maxW)
                widthLimit();
        }
        size = Vector2f(text.x + image.x, std::max(image.y, text.y));
        break;
    case 1:
        if (image.y > 0)
        {
            const auto widthLimit = [&]
            {
                image.y = image.y * maxW / image.x;
                image.x = maxW;
            };
            if (maxH > 0 && text.y + image.y > maxH)
            {
                if (maxW > 0 && image.x > maxW && maxW / image.x <= maxH / image.y)
                    widthLimit();
                else
                {
                    const float h = maxH - text.y;
                    image.x = image.x * h / image.y;
                    image.y = h;
                }
            }
            else if (maxW > 0 && image.x > maxW)
                widthLimit();
        }
        size = Vector2f(std::max(image.x, text.x), text.y + image.y);
        break;
    case 2:
        size = image;
        break;
    case 3:
        size = text;
        break;
    default:
        break;
    }
    if (m_ImagePosition != 2 && content.text.empty() && ResolveTexture(content.image) == nullptr)
        size.y = GetLineHeight();
    Vector2f result(size.x + float(m_Padding.left + m_Padding.right),
                    size.y + float(m_Padding.top + m_Padding.bottom));
    if (m_FixedWidth != 0)
        result.x = m_FixedWidth;
    if (m_FixedHeight != 0)
        result.y = m_FixedHeight;
    return result;
}

float GUIStyle::CalcHeight(const IMGUIState& state, const GUIContentData& content,
                           float width) const
{
    if (m_FixedHeight != 0)
        return m_FixedHeight;
    float th = 0;
    if (const IGUITextBlock* block =
            GenerateText(state, Rectf{0, 0, width, 1000}, content, MeasureColour(state)))
        th = s_Text->GetExtents(*block).y;
    const float ih = ImageSizeOf(content.image).y;
    float h = 0;
    switch (m_ImagePosition)
    {
    case 0:
        h = std::max(th, ih);
        break;
    case 1:
        h = ih + th;
        break;
    case 2:
        h = ih;
        break;
    case 3:
        h = th;
        break;
    default:
        break;
    }
    return h + float(m_Padding.top + m_Padding.bottom);
}

void GUIStyle::CalcMinMaxWidth(const IMGUIState& state, const GUIContentData& content,
                               float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    if (s_Text == nullptr)
        return;
    GUITextRequest request;
    request.style = this;
    request.text = &content.text;
    request.pixelsPerPoint = state.pixelsPerPoint;
    const IGUITextBlock* block = s_Text->Generate(request);
    const float tw = block != nullptr ? s_Text->GetExtents(*block).x : 0.0f;
    maxWidth = tw;
    minWidth = m_WordWrap != 0 ? std::min(tw, 32.0f) : tw;
    const float iw = ImageSizeOf(content.image).x;
    if (iw > 0)
        switch (m_ImagePosition)
        {
        case 2:
            minWidth = maxWidth = iw;
            break;
        case 1:
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
            break;
        case 0:
            minWidth += iw;
            maxWidth += iw;
            break;
        default:
            break;
        }
    const float padding = float(m_Padding.left + m_Padding.right);
    minWidth += padding;
    maxWidth += padding;
}

Vector2f GUIStyle::GetCursorPixelPosition(const IMGUIState& state, const Rectf& rect,
                                          const GUIContentData& content, int index) const
{
    const IGUITextBlock* block = GenerateText(state, rect, content, MeasureColour(state));
    if (block == nullptr)
        return Vector2f(0, 0);
    const Vector2f p = s_Text->GetCursorPosition(*block, Inset(rect, m_Padding), index);
    return Vector2f(p.x + m_ContentOffset.x + clipOffset.x, p.y + m_ContentOffset.y + clipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const IMGUIState& state, const Rectf& rect,
                                   const GUIContentData& content, const Vector2f& point) const
{
    const IGUITextBlock* block = GenerateText(state, rect, content, MeasureColour(state));
    if (block == nullptr)
        return 0;
    return s_Text->GetCursorIndexAtPosition(*block, Inset(rect, m_Padding),
                                            Vector2f(point.x - m_ContentOffset.x - clipOffset.x,
                                                     point.y - m_ContentOffset.y - clipOffset.y));
}

int GUIStyle::GetNumCharactersThatFitWithinWidth(const std::u16string& text, float width) const
{
    if (s_Text == nullptr)
        return 0;
    return s_Text->CharactersThatFit(*this, text,
                                     width - float(m_Padding.left + m_Padding.right));
}

// Text editing overlays

namespace
{
PPtr<Texture2D> s_WhiteTexture;

// A small opaque white texture for the overlay quads, made on first need.
Texture2D* WhiteTexture()
{
    if (Texture2D* existing = s_WhiteTexture)
        return existing;
    Texture2D* texture =
        CreateGUIHelperTexture("VeltaGUIWhite", 2, kTexFormatRGBA32,
                               std::vector<ColorRGBA32>(4, ColorRGBA32(255, 255, 255, 255)));
    s_WhiteTexture = PPtr<Texture2D>(texture);
    return texture;
}

std::uint8_t Byte(float value)
{
    return std::uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void DrawQuads(const std::vector<Rectf>& quads, const ColorRGBA& colour)
{
    Texture2D* white = WhiteTexture();
    if (white == nullptr)
        return;
    const ColorRGBA32 bytes(Byte(colour.r), Byte(colour.g), Byte(colour.b), Byte(colour.a));
    for (const Rectf& quad : quads)
        DrawGuiTextureFullRect(quad, white, bytes, GetGUIClipMaterial(), -1);
}

// Where the cursor before character i sits, for the overlays (without the clip offset).
Vector2f OverlayPoint(const GUIStyle& style, const IMGUIState& state, const Rectf& r,
                      const GUIContentData& content, int i)
{
    const Vector2f p = style.GetCursorPixelPosition(state, r, content, i);
    return Vector2f(p.x - style.clipOffset.x, p.y - style.clipOffset.y);
}

struct OverlaySpan
{
    float lineHeight;
    Rectf contentRect;
    Vector2f a, b; // the cursor positions of the lower and the higher index
};

// The rectangle overlays live in: the padded rectangle, cut to the visible one and moved by
// the offsets when the style clips.
Rectf OverlayContentRect(const GUIStyle& style, const IMGUIState& state, const Rectf& r)
{
    Rectf contentRect = Inset(r, style.m_Padding);
    if (style.m_TextClipping != 0)
    {
        contentRect = Intersect(contentRect, state.clip.GetVisibleRect());
        contentRect.x += style.m_ContentOffset.x + style.clipOffset.x;
        contentRect.y += style.m_ContentOffset.y + style.clipOffset.y;
    }
    return contentRect;
}

OverlaySpan SpanOf(const GUIStyle& style, const IMGUIState& state, const Rectf& r,
                   const GUIContentData& content, int first, int last)
{
    return {style.GetLineHeight(), OverlayContentRect(style, state, r),
            OverlayPoint(style, state, r, content, std::min(first, last)),
            OverlayPoint(style, state, r, content, std::max(first, last))};
}
} // namespace

std::vector<Rectf> GUIStyle::SelectionQuads(const IMGUIState& state, const Rectf& r,
                                            const GUIContentData& content, int first,
                                            int last) const
{
    std::vector<Rectf> quads;
    if (state.enabled == 0)
        return quads;
    const auto [L, c, a, b] = SpanOf(*this, state, r, content, first, last);
    if (first == last)
    {
        float x = a.x;
        if (first == int(content.text.size()) && x >= r.x + r.width)
            x -= 1;
        quads.push_back(Rectf{x, a.y, 1, L});
        return quads;
    }
    if (a.y != b.y)
    {
        quads.push_back(Rectf{a.x, a.y, c.x + c.width - a.x, L});
        quads.push_back(Rectf{c.x, a.y + L, c.width, b.y - a.y - L});
        if (b.x != c.x)
            quads.push_back(Rectf{c.x, b.y, b.x - c.x + 1, L});
    }
    else
        quads.push_back(Rectf{a.x, a.y, b.x - a.x + 1, L});
    return quads;
}

std::vector<Rectf> GUIStyle::CompositionUnderlineQuads(const IMGUIState& state, const Rectf& r,
                                                       const GUIContentData& content, int first,
                                                       int last) const
{
    std::vector<Rectf> quads;
    if (state.enabled == 0)
        return quads;
    const auto [L, c, a, b] = SpanOf(*this, state, r, content, first, last);
    const float t = std::max(L * 0.03f, 1.0f);
    const float o = L * 0.95f - t;
    float x = a.x, y = a.y;
    // Bounded: a line height below one still ends.
    const float step = std::max(std::ceil(L), 1.0f);
    for (int lines = 0; y < b.y - 0.01f && lines < 100000; ++lines)
    {
        quads.push_back(Rectf{x, y + o, c.x + c.width - x + 1, t});
        y += step;
        x = c.x;
    }
    quads.push_back(Rectf{x, y + o, b.x - x + 1, t});
    return quads;
}

void GUIStyle::DrawWithTextSelection(IMGUIState& state, const Rectf& rect,
                                     const GUIContentData& content, bool isHover, bool isActive,
                                     bool on, bool focus, bool drawAsComposition, int first,
                                     int last, const ColorRGBA& cursorColour,
                                     const ColorRGBA& selectionColour) const
{
    if (state.event == nullptr || state.event->type != InputEvent::kRepaint)
        return;
    const GUIStyleDrawPlan plan =
        PlanDraw(state, rect, content, isHover, isActive, on, focus, true);
    const Rectf& r = plan.rect;
    DrawPlannedBackground(state, plan);
    if (focus)
    {
        const Matrix4x4f& frame = FrameMatrix(state);
        if (m_TextClipping != 0)
            SetGUIClipTextureMatrix(OverlayContentRect(*this, state, r), frame);
        if (drawAsComposition)
        {
            DrawQuads(
                CompositionUnderlineQuads(state, r, content, first, last),
                Times(Times(states[plan.stateIndex].m_TextColor, state.color), state.contentColor));
            DrawQuads(SelectionQuads(state, r, content, last, last),
                      Times(cursorColour, state.color));
        }
        else
            DrawQuads(SelectionQuads(state, r, content, first, last),
                      Times(first == last ? cursorColour : selectionColour, state.color));
        SetGUIClipTextureMatrix(state.clip.GetVisibleRect(), frame);
    }
    DrawPlannedContent(state, plan);
}

void GUIStyle::DrawCursor(IMGUIState& state, const Rectf& rect, const GUIContentData& content,
                          int position, const ColorRGBA& cursorColour) const
{
    if (state.enabled == 0 || state.event == nullptr || state.event->type != InputEvent::kRepaint)
        return;
    const Vector2f p = GetCursorPixelPosition(state, rect, content, position);
    DrawQuads({Rectf{p.x - clipOffset.x, p.y - clipOffset.y, 1, GetLineHeight()}},
              Times(cursorColour, state.color));
}
