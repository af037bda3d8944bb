#include "ScriptApi/VeltaEngine/ScrollLayoutGroup.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/RectOffset.h"

#include <algorithm>

namespace VeltaEngine
{
namespace
{
constexpr float kSmallestScrollSize = 32.0f;

// Measures the content (with nothing asked for when scrolling), keeps that as the content's
// size, adds the scroll bar's, and then asks for the size given before, else at most the
// smallest scroll size; a maximum given before stays and stops stretching.
template <class Measure>
void MeasureScrolled(bool allowScroll, float& min, float& max, std::int32_t& stretch, float& calcMin,
                     float& calcMax, float bar, Measure measure)
{
    const float givenMin = min;
    const float givenMax = max;
    if (allowScroll)
        min = max = 0.0f;
    measure();
    calcMin = min;
    calcMax = max;
    min += bar;
    max += bar;
    if (!allowScroll)
        return;
    min = givenMin != 0.0f ? givenMin : std::min(min, kSmallestScrollSize);
    if (givenMax != 0.0f)
    {
        max = givenMax;
        stretch = 0;
    }
}
} // namespace

float ScrollLayoutGroup::VerticalBarWidth()
{
    return verticalScrollbar->get_fixedWidth() + float(verticalScrollbar->get_margin()->get_left());
}

float ScrollLayoutGroup::HorizontalBarHeight()
{
    return horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
}

void ScrollLayoutGroup::MeasureWidth()
{
    MeasureScrolled(allowHorizontalScroll, minWidth, maxWidth, stretchWidth, calcMinWidth, calcMaxWidth, 0.0f,
                    [this] { LayoutGroup::MeasureWidth(); });
}

void ScrollLayoutGroup::PlaceHorizontal(float x, float width)
{
    const float client = needsVerticalScrollbar ? width - VerticalBarWidth() : width;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    needsHorizontalScrollbar = allowHorizontalScroll && client < calcMinWidth;
    clientWidth = needsHorizontalScrollbar ? calcMinWidth : client;
    LayoutGroup::PlaceHorizontal(x, clientWidth);
    rect.set_width(width);
}

void ScrollLayoutGroup::MeasureHeight()
{
    const float bar = needsHorizontalScrollbar ? HorizontalBarHeight() : 0.0f;
    MeasureScrolled(allowVerticalScroll, minHeight, maxHeight, stretchHeight, calcMinHeight, calcMaxHeight, bar,
                    [this] { LayoutGroup::MeasureHeight(); });
}

void ScrollLayoutGroup::PlaceVertical(float y, float height)
{
    const float client = needsHorizontalScrollbar ? height - HorizontalBarHeight() : height;
    if (!allowVerticalScroll || client >= calcMinHeight)
    {
        needsVerticalScrollbar = false;
        if (allowVerticalScroll)
        {
            minHeight = calcMinHeight;
            maxHeight = calcMaxHeight;
        }
        LayoutGroup::PlaceVertical(y, client);
        rect.set_height(height);
        clientHeight = client;
        return;
    }
    if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
    {
        // The vertical bar takes width: the content is placed again in what is left.
        needsVerticalScrollbar = true;
        const float width = rect.get_width();
        clientWidth = std::max(width - VerticalBarWidth(), calcMinWidth);
        LayoutGroup::PlaceHorizontal(rect.get_x(), clientWidth);
        MeasureHeight();
        rect.set_width(width);
    }
    const float savedMin = minHeight;
    const float savedMax = maxHeight;
    minHeight = calcMinHeight;
    maxHeight = calcMaxHeight;
    LayoutGroup::PlaceVertical(y, calcMinHeight);
    minHeight = savedMin;
    maxHeight = savedMax;
    rect.set_height(height);
    clientHeight = calcMinHeight;
}

const Quenix::ClassInfo& ScrollLayoutGroup::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ScrollLayoutGroup::calcMinWidth, "calcMinWidth", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::calcMaxWidth, "calcMaxWidth", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::calcMinHeight, "calcMinHeight", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::calcMaxHeight, "calcMaxHeight", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::clientWidth, "clientWidth", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::clientHeight, "clientHeight", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::allowHorizontalScroll, "allowHorizontalScroll", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::allowVerticalScroll, "allowVerticalScroll", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::needsHorizontalScrollbar, "needsHorizontalScrollbar", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::needsVerticalScrollbar, "needsVerticalScrollbar", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::horizontalScrollbar, "horizontalScrollbar", kFieldPublic),
        DescribeField(&ScrollLayoutGroup::verticalScrollbar, "verticalScrollbar", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<ScrollLayoutGroup>("VeltaEngine", "ScrollLayoutGroup", fields);
    return info;
}
} // namespace VeltaEngine
