#include "ScriptApi/VeltaEngine/LayoutEntry.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/RectOffset.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace VeltaEngine
{
namespace
{
using Kind = LayoutOptionKind;

float FloatOf(const LayoutOption& option)
{
    return Quenix::Unbox<float>(option.value);
}

std::int32_t IntOf(const LayoutOption& option)
{
    return Quenix::Unbox<std::int32_t>(option.value);
}

void RaiseMinimum(float& min, float& max, float value)
{
    min = value;
    if (max < min)
        max = min;
}

void CapMaximum(float& min, float& max, std::int32_t& stretch, float value)
{
    max = value;
    if (min > max)
        min = max;
    stretch = 0;
}

void ApplyOption(LayoutEntry& entry, const LayoutOption& option)
{
    switch (static_cast<Kind>(option.kind))
    {
    case Kind::FixedWidth:
        entry.minWidth = entry.maxWidth = FloatOf(option);
        entry.stretchWidth = 0;
        break;
    case Kind::FixedHeight:
        entry.minHeight = entry.maxHeight = FloatOf(option);
        entry.stretchHeight = 0;
        break;
    case Kind::MinWidth:
        RaiseMinimum(entry.minWidth, entry.maxWidth, FloatOf(option));
        break;
    case Kind::MaxWidth:
        CapMaximum(entry.minWidth, entry.maxWidth, entry.stretchWidth, FloatOf(option));
        break;
    case Kind::MinHeight:
        RaiseMinimum(entry.minHeight, entry.maxHeight, FloatOf(option));
        break;
    case Kind::MaxHeight:
        CapMaximum(entry.minHeight, entry.maxHeight, entry.stretchHeight, FloatOf(option));
        break;
    case Kind::StretchWidth:
        entry.stretchWidth = IntOf(option);
        break;
    case Kind::StretchHeight:
        entry.stretchHeight = IntOf(option);
        break;
    default:
        break;
    }
}

Quenix::Ref<GUIStyle> StyleOrNone(const Quenix::Ref<GUIStyle>& style)
{
    return style.Get() != nullptr ? style : GUIStyle::get_none();
}
} // namespace

float RoundHalfEven(float value)
{
    return std::nearbyint(value);
}

float ClampLayout(float value, float lo, float hi)
{
    if (value < lo)
        return lo;
    return value > hi ? hi : value;
}

LayoutEntry::LayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight,
                         const Quenix::Ref<GUIStyle>& style)
    : minWidth(minWidth), maxWidth(maxWidth), minHeight(minHeight), maxHeight(maxHeight), m_Style(StyleOrNone(style))
{
    LayoutEntry::ApplyStyle(m_Style);
}

LayoutEntry::LayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight,
                         const Quenix::Ref<GUIStyle>& style, const LayoutOptions& options)
    : minWidth(minWidth), maxWidth(maxWidth), minHeight(minHeight), maxHeight(maxHeight), m_Style(style)
{
    LayoutEntry::ApplyStyle(m_Style);
    LayoutEntry::ApplyOptions(options);
}

void LayoutEntry::set_style(const Quenix::Ref<GUIStyle>& value)
{
    m_Style = value;
    ApplyStyle(value);
}

Quenix::Ref<RectOffset> LayoutEntry::GetMargin()
{
    return m_Style->get_margin();
}

void LayoutEntry::PlaceHorizontal(float x, float width)
{
    rect.set_x(x);
    rect.set_width(width);
}

void LayoutEntry::PlaceVertical(float y, float height)
{
    rect.set_y(y);
    rect.set_height(height);
}

void LayoutEntry::ApplyStyle(const Quenix::Ref<GUIStyle>& style)
{
    stretchWidth = style->get_fixedWidth() == 0.0f && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0.0f && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

void LayoutEntry::ApplyOptions(const LayoutOptions& options)
{
    if (options.IsNull())
        return;
    for (const Quenix::Ref<LayoutOption>& option : options)
        ApplyOption(*this, *option);
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

Quenix::String LayoutEntry::ToString()
{
    const std::string name = m_Style.Get() != nullptr ? Quenix::ToUtf8(m_Style->get_name()) : std::string("NULL");
    char line[256];
    std::snprintf(line, sizeof line, "%*s%s-%s: x:%g-%g, y:%g-%g   -   W: %g-%g (stretch %d), H: %g-%g (stretch %d)",
                  s_Indent > 0 ? int(s_Indent) : 0, "", name.c_str(), GetClass()->name, rect.GetMinX(),
                  rect.GetMaxX(), rect.GetMinY(), rect.GetMaxY(), minWidth, maxWidth, int(stretchWidth), minHeight,
                  maxHeight, int(stretchHeight));
    return Quenix::StringFromUtf8(line);
}

const Quenix::ClassInfo& LayoutEntry::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&LayoutEntry::minWidth, "minWidth", kFieldPublic),
        DescribeField(&LayoutEntry::maxWidth, "maxWidth", kFieldPublic),
        DescribeField(&LayoutEntry::minHeight, "minHeight", kFieldPublic),
        DescribeField(&LayoutEntry::maxHeight, "maxHeight", kFieldPublic),
        DescribeField(&LayoutEntry::rect, "rect", kFieldPublic),
        DescribeField(&LayoutEntry::stretchWidth, "stretchWidth", kFieldPublic),
        DescribeField(&LayoutEntry::stretchHeight, "stretchHeight", kFieldPublic),
        DescribeField(&LayoutEntry::m_Style, "m_Style", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<LayoutEntry>("VeltaEngine", "LayoutEntry", fields);
    return info;
}
} // namespace VeltaEngine
