#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/LayoutOption.h"
#include "ScriptApi/VeltaEngine/Rect.h"

#include <cstdint>

namespace VeltaEngine
{
class GUIStyle;
class RectOffset;

// One automatically placed control: the sizes it may take, the rectangle it was given and how
// much of any surplus it takes (stretch weights, 0 = fixed). A maximum of 0 is "not yet set".
class LayoutEntry : public Quenix::Object
{
    QUENIX_CLASS(LayoutEntry, Quenix::Object);

public:
    // A null style becomes GUIStyle.none.
    LayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight,
                const Quenix::Ref<GUIStyle>& style);
    // The style as given, then the options.
    LayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, const Quenix::Ref<GUIStyle>& style,
                const LayoutOptions& options);

    Quenix::Ref<GUIStyle> get_style() const { return m_Style; }
    void set_style(const Quenix::Ref<GUIStyle>& value);

    // The style's margin (a group has one of its own).
    virtual Quenix::Ref<RectOffset> GetMargin();
    virtual void MeasureWidth() {}
    virtual void MeasureHeight() {}
    virtual void PlaceHorizontal(float x, float width);
    virtual void PlaceVertical(float y, float height);
    // Stretch weights from the style's fixed sizes and stretch flags.
    virtual void ApplyStyle(const Quenix::Ref<GUIStyle>& style);
    // The options in order; null changes nothing. A maximum left below its minimum is raised.
    virtual void ApplyOptions(const LayoutOptions& options);

    // A dump of the entry (style name, type, edges, sizes).
    Quenix::String ToString() override;

    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t stretchWidth = 0;
    std::int32_t stretchHeight = 0;

protected:
    // The debug dump's indent, four columns per nesting level.
    static inline std::int32_t s_Indent = 0;

private:
    Quenix::Ref<GUIStyle> m_Style;
};

// Nearest integer with exact halves going to the even neighbour, as a float.
float RoundHalfEven(float value);
// lo when v < lo, else hi when v > hi, else v (lo wins when lo > hi).
float ClampLayout(float value, float lo, float hi);
} // namespace VeltaEngine
