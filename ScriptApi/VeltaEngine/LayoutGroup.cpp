#include "ScriptApi/VeltaEngine/LayoutGroup.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/RectOffset.h"

#include <algorithm>
#include <string>

namespace VeltaEngine
{
// The fields and calls one direction of the layout works on, so that widths and heights share
// one measuring and one placing routine.
struct LayoutAxis
{
    float LayoutEntry::*min;
    float LayoutEntry::*max;
    std::int32_t LayoutEntry::*stretch;
    float LayoutGroup::*childMin;
    float LayoutGroup::*childMax;
    std::int32_t LayoutGroup::*stretchCount;
    // The options of the other direction, which keep the children's margins as padding.
    bool LayoutGroup::*crossOptionsGiven;
    std::int32_t (RectOffset::*nearEdge)();
    std::int32_t (RectOffset::*farEdge)();
    void (RectOffset::*setNearEdge)(std::int32_t);
    void (RectOffset::*setFarEdge)(std::int32_t);
    std::int32_t (RectOffset::*bothEdges)();
    float (GUIStyle::*fixedSize)();
    bool (GUIStyle::*styleStretches)();
    void (LayoutEntry::*measure)();
    void (LayoutEntry::*place)(float, float);
    void (Rect::*setPosition)(float);
    void (Rect::*setSize)(float);
};

namespace
{
const LayoutAxis kWidths = {&LayoutEntry::minWidth,         &LayoutEntry::maxWidth,
                            &LayoutEntry::stretchWidth,     &LayoutGroup::childMinWidth,
                            &LayoutGroup::childMaxWidth,    &LayoutGroup::stretchableCountX,
                            &LayoutGroup::heightOptionsGiven, &RectOffset::get_left,
                            &RectOffset::get_right,         &RectOffset::set_left,
                            &RectOffset::set_right,         &RectOffset::get_horizontal,
                            &GUIStyle::get_fixedWidth,      &GUIStyle::get_stretchWidth,
                            &LayoutEntry::MeasureWidth,     &LayoutEntry::PlaceHorizontal,
                            &Rect::set_x,                   &Rect::set_width};
const LayoutAxis kHeights = {&LayoutEntry::minHeight,        &LayoutEntry::maxHeight,
                             &LayoutEntry::stretchHeight,    &LayoutGroup::childMinHeight,
                             &LayoutGroup::childMaxHeight,   &LayoutGroup::stretchableCountY,
                             &LayoutGroup::widthOptionsGiven, &RectOffset::get_top,
                             &RectOffset::get_bottom,        &RectOffset::set_top,
                             &RectOffset::set_bottom,        &RectOffset::get_vertical,
                             &GUIStyle::get_fixedHeight,     &GUIStyle::get_stretchHeight,
                             &LayoutEntry::MeasureHeight,    &LayoutEntry::PlaceVertical,
                             &Rect::set_y,                   &Rect::set_height};

std::int32_t Near(const LayoutAxis& axis, const Quenix::Ref<RectOffset>& offset)
{
    return ((*offset).*axis.nearEdge)();
}

std::int32_t Far(const LayoutAxis& axis, const Quenix::Ref<RectOffset>& offset)
{
    return ((*offset).*axis.farEdge)();
}

std::int32_t Both(const LayoutAxis& axis, const Quenix::Ref<RectOffset>& offset)
{
    return ((*offset).*axis.bothEdges)();
}

bool IsSpace(const LayoutEntry& entry)
{
    return GUILayoutUtility::IsSpaceStyle(entry.get_style().Get());
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The size a child gets across: all of it when it stretches, else within its own bounds.
float SizeFor(const LayoutAxis& axis, LayoutEntry& child, float size)
{
    return child.*axis.stretch != 0 ? size : ClampLayout(size, child.*axis.min, child.*axis.max);
}

bool IsWidthOption(std::int32_t kind)
{
    using Kind = LayoutOptionKind;
    return kind == std::int32_t(Kind::FixedWidth) || kind == std::int32_t(Kind::MinWidth) ||
           kind == std::int32_t(Kind::MaxWidth);
}

bool IsHeightOption(std::int32_t kind)
{
    using Kind = LayoutOptionKind;
    return kind == std::int32_t(Kind::FixedHeight) || kind == std::int32_t(Kind::MinHeight) ||
           kind == std::int32_t(Kind::MaxHeight);
}
} // namespace

LayoutGroup::LayoutGroup()
    : LayoutEntry(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none()),
      entries(Quenix::List<Quenix::Ref<LayoutEntry>>::New()), margin(Quenix::New<RectOffset>())
{
    LayoutGroup::ApplyStyle(get_style());
}

void LayoutGroup::Add(const Quenix::Ref<LayoutEntry>& entry)
{
    entries.Add(entry);
}

Quenix::Ref<LayoutEntry> LayoutGroup::GetNext()
{
    if (cursor < entries.Count())
        return entries[cursor++];
    const Quenix::Ref<Event> current = Event::get_current();
    const std::string text = "Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                             std::to_string(entries.Count()) + " controls when doing " +
                             (current.Get() != nullptr ? std::to_string(current->get_rawType()) : "no event") +
                             ": the controls of this pass differ from those of the layout pass";
    Quenix::Throw<System::ArgumentException>(Quenix::StringFromUtf8(text));
}

Quenix::Ref<RectOffset> LayoutGroup::GetMargin()
{
    return margin;
}

bool LayoutGroup::HasStyle() const
{
    return get_style().Get() != GUIStyle::get_none().Get();
}

void LayoutGroup::MeasureWidth()
{
    Measure(kWidths, !isVertical);
}

void LayoutGroup::MeasureHeight()
{
    Measure(kHeights, isVertical);
}

void LayoutGroup::Measure(const LayoutAxis& axis, bool mainAxis)
{
    if (entries.Count() == 0)
    {
        this->*axis.min = this->*axis.max = float(Both(axis, get_style()->get_padding()));
        return;
    }
    this->*axis.childMin = this->*axis.childMax = 0.0f;
    this->*axis.stretchCount = 0;
    std::int32_t nearEdge = 0;
    std::int32_t farEdge = 0;
    if (mainAxis)
        SumAlong(axis, nearEdge, farEdge);
    else
        MaxAcross(axis, isVertical, nearEdge, farEdge);
    FinishMeasure(axis, nearEdge, farEdge);
}

void LayoutGroup::SumAlong(const LayoutAxis& axis, std::int32_t& nearEdge, std::int32_t& farEdge)
{
    std::int32_t last = 0;
    bool first = true;
    for (const Quenix::Ref<LayoutEntry>& child : entries)
    {
        ((*child).*axis.measure)();
        if (IsSpace(*child))
        {
            this->*axis.childMin += (*child).*axis.min;
            this->*axis.childMax += (*child).*axis.max;
        }
        else
        {
            const Quenix::Ref<RectOffset> m = child->GetMargin();
            const float gap = first ? 0.0f : float(std::max(last, Near(axis, m)));
            this->*axis.childMin += gap + (*child).*axis.min + spacing;
            this->*axis.childMax += gap + (*child).*axis.max + spacing;
            last = Far(axis, m);
            first = false;
        }
        this->*axis.stretchCount += (*child).*axis.stretch;
    }
    this->*axis.childMin -= spacing;
    this->*axis.childMax -= spacing;
    nearEdge = Near(axis, entries[0]->GetMargin());
    farEdge = last;
}

void LayoutGroup::MaxAcross(const LayoutAxis& axis, bool withMargins, std::int32_t& nearEdge, std::int32_t& farEdge)
{
    bool first = true;
    for (const Quenix::Ref<LayoutEntry>& child : entries)
    {
        ((*child).*axis.measure)();
        const Quenix::Ref<RectOffset> m = child->GetMargin();
        if (!IsSpace(*child))
        {
            const std::int32_t childNear = Near(axis, m);
            const std::int32_t childFar = Far(axis, m);
            nearEdge = first ? childNear : std::min(nearEdge, childNear);
            farEdge = first ? childFar : std::min(farEdge, childFar);
            first = false;
            const float edges = withMargins ? float(Both(axis, m)) : 0.0f;
            this->*axis.childMin = std::max(this->*axis.childMin, (*child).*axis.min + edges);
            this->*axis.childMax = std::max(this->*axis.childMax, (*child).*axis.max + edges);
        }
        this->*axis.stretchCount += (*child).*axis.stretch;
    }
    if (withMargins)
    {
        this->*axis.childMin -= float(nearEdge + farEdge);
        this->*axis.childMax -= float(nearEdge + farEdge);
    }
}

void LayoutGroup::FinishMeasure(const LayoutAxis& axis, std::int32_t nearEdge, std::int32_t farEdge)
{
    GUIStyle& style = *get_style();
    float padNear = 0.0f;
    float padFar = 0.0f;
    if (HasStyle() || this->*axis.crossOptionsGiven)
    {
        const Quenix::Ref<RectOffset> padding = style.get_padding();
        padNear = float(std::max(Near(axis, padding), nearEdge));
        padFar = float(std::max(Far(axis, padding), farEdge));
    }
    else
    {
        ((*margin).*axis.setNearEdge)(nearEdge);
        ((*margin).*axis.setFarEdge)(farEdge);
    }
    float& min = this->*axis.min;
    float& max = this->*axis.max;
    std::int32_t& stretch = this->*axis.stretch;
    min = std::max(min, this->*axis.childMin + padNear + padFar);
    if (max == 0.0f)
    {
        stretch += this->*axis.stretchCount + ((style.*axis.styleStretches)() ? 1 : 0);
        max = this->*axis.childMax + padNear + padFar;
    }
    else
        stretch = 0;
    max = std::max(max, min);
    const float fixed = (style.*axis.fixedSize)();
    if (fixed != 0.0f)
    {
        min = max = fixed;
        stretch = 0;
    }
}

void LayoutGroup::PlaceHorizontal(float x, float width)
{
    Place(kWidths, x, width, !isVertical);
}

void LayoutGroup::PlaceVertical(float y, float height)
{
    Place(kHeights, y, height, isVertical);
}

void LayoutGroup::Place(const LayoutAxis& axis, float position, float size, bool mainAxis)
{
    (rect.*axis.setPosition)(position);
    (rect.*axis.setSize)(size);
    if (entries.Count() == 0)
        return;
    const float start = resetCoords ? 0.0f : position;
    if (mainAxis)
        DistributeAlong(axis, start, size);
    else
        PlaceAcross(axis, start, size);
}

void LayoutGroup::DistributeAlong(const LayoutAxis& axis, float position, float size)
{
    const std::int32_t count = entries.Count();
    if (HasStyle())
    {
        const Quenix::Ref<RectOffset> padding = get_style()->get_padding();
        const float padNear = float(std::max(Near(axis, padding), Near(axis, entries[0]->GetMargin())));
        const float padFar = float(std::max(Far(axis, padding), Far(axis, entries[count - 1]->GetMargin())));
        position += padNear;
        size -= padNear + padFar;
    }
    const float available = size - spacing * float(count - 1);
    const float childMin = this->*axis.childMin;
    const float childMax = this->*axis.childMax;
    const float t = childMin == childMax ? 0.0f : std::clamp((available - childMin) / (childMax - childMin), 0.0f, 1.0f);
    const std::int32_t stretchCount = this->*axis.stretchCount;
    const float extra =
        available > childMax && stretchCount > 0 ? (available - childMax) / float(stretchCount) : 0.0f;
    std::int32_t last = 0;
    bool first = true;
    for (const Quenix::Ref<LayoutEntry>& child : entries)
    {
        LayoutEntry& entry = *child;
        const float size1 = Lerp(entry.*axis.min, entry.*axis.max, t) + extra * float(entry.*axis.stretch);
        if (!IsSpace(entry))
        {
            const Quenix::Ref<RectOffset> m = entry.GetMargin();
            if (!first)
                position += float(std::max(last, Near(axis, m)));
            first = false;
            last = Far(axis, m);
        }
        (entry.*axis.place)(RoundHalfEven(position), RoundHalfEven(size1));
        position += size1 + spacing;
    }
}

void LayoutGroup::PlaceAcross(const LayoutAxis& axis, float position, float size)
{
    if (HasStyle())
    {
        const Quenix::Ref<RectOffset> padding = get_style()->get_padding();
        const std::int32_t padNear = Near(axis, padding);
        const std::int32_t padFar = Far(axis, padding);
        for (const Quenix::Ref<LayoutEntry>& child : entries)
        {
            const Quenix::Ref<RectOffset> m = child->GetMargin();
            const float nearEdge = float(std::max(Near(axis, m), padNear));
            const float childSize = size - float(std::max(Far(axis, m), padFar)) - nearEdge;
            ((*child).*axis.place)(position + nearEdge, SizeFor(axis, *child, childSize));
        }
        return;
    }
    const float groupStart = position - float(Near(axis, margin));
    const float groupSize = size + float(Both(axis, margin));
    for (const Quenix::Ref<LayoutEntry>& child : entries)
    {
        const Quenix::Ref<RectOffset> m = child->GetMargin();
        const float childSize = groupSize - float(Both(axis, m));
        ((*child).*axis.place)(groupStart + float(Near(axis, m)), SizeFor(axis, *child, childSize));
    }
}

void LayoutGroup::ApplyStyle(const Quenix::Ref<GUIStyle>& style)
{
    LayoutEntry::ApplyStyle(style);
    const Quenix::Ref<RectOffset> styleMargin = style->get_margin();
    margin->set_left(styleMargin->get_left());
    margin->set_right(styleMargin->get_right());
    margin->set_top(styleMargin->get_top());
    margin->set_bottom(styleMargin->get_bottom());
}

void LayoutGroup::ApplyOptions(const LayoutOptions& options)
{
    if (options.IsNull())
        return;
    LayoutEntry::ApplyOptions(options);
    for (const Quenix::Ref<LayoutOption>& option : options)
    {
        if (IsWidthOption(option->kind))
            widthOptionsGiven = true;
        else if (IsHeightOption(option->kind))
            heightOptionsGiven = true;
        else if (option->kind == std::int32_t(LayoutOptionKind::Spacing))
            spacing = float(Quenix::Unbox<std::int32_t>(option->value));
    }
}

Quenix::String LayoutGroup::ToString()
{
    std::string text = Quenix::ToUtf8(LayoutEntry::ToString()) + " margins: " + std::to_string(margin->get_left()) +
                       ", " + std::to_string(margin->get_right()) + ", " + std::to_string(margin->get_top()) + ", " +
                       std::to_string(margin->get_bottom()) + " {\n";
    s_Indent += 4;
    for (const Quenix::Ref<LayoutEntry>& child : entries)
        text += Quenix::ToUtf8(child->ToString()) + "\n";
    s_Indent -= 4;
    text += std::string(std::size_t(std::max(s_Indent, 0)), ' ') + "}";
    return Quenix::StringFromUtf8(text);
}

const Quenix::ClassInfo& LayoutGroup::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&LayoutGroup::entries, "entries", kFieldPublic),
        DescribeField(&LayoutGroup::isVertical, "isVertical", kFieldPublic),
        DescribeField(&LayoutGroup::resetCoords, "resetCoords", kFieldPublic),
        DescribeField(&LayoutGroup::spacing, "spacing", kFieldPublic),
        DescribeField(&LayoutGroup::sameSize, "sameSize", kFieldPublic),
        DescribeField(&LayoutGroup::isWindow, "isWindow", kFieldPublic),
        DescribeField(&LayoutGroup::windowID, "windowID", kFieldPublic),
        DescribeField(&LayoutGroup::cursor, "cursor", kFieldPublic),
        DescribeField(&LayoutGroup::stretchableCountX, "stretchableCountX", kFieldPublic),
        DescribeField(&LayoutGroup::stretchableCountY, "stretchableCountY", kFieldPublic),
        DescribeField(&LayoutGroup::heightOptionsGiven, "heightOptionsGiven", kFieldPublic),
        DescribeField(&LayoutGroup::widthOptionsGiven, "widthOptionsGiven", kFieldPublic),
        DescribeField(&LayoutGroup::childMinWidth, "childMinWidth", kFieldPublic),
        DescribeField(&LayoutGroup::childMaxWidth, "childMaxWidth", kFieldPublic),
        DescribeField(&LayoutGroup::childMinHeight, "childMinHeight", kFieldPublic),
        DescribeField(&LayoutGroup::childMaxHeight, "childMaxHeight", kFieldPublic),
        DescribeField(&LayoutGroup::margin, "margin", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<LayoutGroup>("VeltaEngine", "LayoutGroup", fields);
    return info;
}
} // namespace VeltaEngine
