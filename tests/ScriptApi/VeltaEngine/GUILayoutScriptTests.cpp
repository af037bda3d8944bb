#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/Ref.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/LayoutEntry.h"
#include "ScriptApi/VeltaEngine/LayoutGroup.h"
#include "ScriptApi/VeltaEngine/LayoutOption.h"
#include "ScriptApi/VeltaEngine/RectOffset.h"
#include "ScriptApi/VeltaEngine/ScrollLayoutGroup.h"
#include "tests/ScriptApi/VeltaEngine/UIScriptFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// The layout engine of the immediate-mode GUI: entries and groups measured and placed.
namespace
{
using namespace VeltaEngine;
using Quenix::Ref;

class GUILayoutEngineTest : public UIScriptTest
{
protected:
    // An entry of fixed size range whose style has the margin (left, right, top, bottom).
    static Ref<LayoutEntry> Entry(float minWidth, float maxWidth, std::int32_t stretch = 0,
                                  std::initializer_list<std::int32_t> margin = {0, 0, 0, 0})
    {
        const Ref<GUIStyle> style = Quenix::New<GUIStyle>();
        const std::int32_t* edge = margin.begin();
        style->set_margin(Quenix::New<RectOffset>(edge[0], edge[1], edge[2], edge[3]));
        style->set_stretchWidth(false);
        style->set_stretchHeight(false);
        Ref<LayoutEntry> entry = Quenix::New<LayoutEntry>(minWidth, maxWidth, 10.0f, 10.0f, style);
        entry->stretchWidth = stretch;
        return entry;
    }
    static Ref<LayoutGroup> Group(bool vertical, std::initializer_list<Ref<LayoutEntry>> children)
    {
        Ref<LayoutGroup> group = Quenix::New<LayoutGroup>();
        group->isVertical = vertical;
        for (const Ref<LayoutEntry>& child : children)
            group->Add(child);
        return group;
    }
    static Ref<LayoutOption> Option(LayoutOptionKind kind, float value)
    {
        return Quenix::New<LayoutOption>(std::int32_t(kind), Quenix::Box(value));
    }
};

// A horizontal group shares the room between its children's minimum and maximum, then hands
// any surplus to the stretching children by weight.
TEST_F(GUILayoutEngineTest, HorizontalGroupsShareTheirWidthBetweenMinimumAndMaximum)
{
    const Ref<LayoutEntry> fixed = Entry(50.0f, 100.0f);
    const Ref<LayoutEntry> stretching = Entry(50.0f, 150.0f, 1);
    const Ref<LayoutGroup> group = Group(false, {fixed, stretching});
    group->MeasureWidth();
    EXPECT_EQ(group->childMinWidth, 100.0f);
    EXPECT_EQ(group->childMaxWidth, 250.0f);
    EXPECT_EQ(group->minWidth, 100.0f);
    EXPECT_EQ(group->maxWidth, 250.0f);

    struct Case
    {
        float width, firstWidth, secondX, secondWidth;
    };
    for (const Case& c : {Case{175.0f, 75.0f, 75.0f, 100.0f}, Case{300.0f, 100.0f, 100.0f, 200.0f},
                          Case{100.0f, 50.0f, 50.0f, 50.0f}})
    {
        group->PlaceHorizontal(0.0f, c.width);
        EXPECT_EQ(fixed->rect.get_x(), 0.0f) << c.width;
        EXPECT_EQ(fixed->rect.get_width(), c.firstWidth) << c.width;
        EXPECT_EQ(stretching->rect.get_x(), c.secondX) << c.width;
        EXPECT_EQ(stretching->rect.get_width(), c.secondWidth) << c.width;
    }
}

// Positions and widths along the main axis are rounded half to even; the running x is not.
TEST_F(GUILayoutEngineTest, MainAxisRectanglesRoundHalfToEven)
{
    EXPECT_EQ(RoundHalfEven(2.5f), 2.0f);
    EXPECT_EQ(RoundHalfEven(3.5f), 4.0f);
    EXPECT_EQ(RoundHalfEven(-2.5f), -2.0f);
    EXPECT_EQ(RoundHalfEven(2.6f), 3.0f);
    const Ref<LayoutEntry> a = Entry(0.0f, 0.0f, 1);
    const Ref<LayoutEntry> b = Entry(0.0f, 0.0f, 1);
    const Ref<LayoutEntry> c = Entry(0.0f, 0.0f, 1);
    const Ref<LayoutGroup> group = Group(false, {a, b, c});
    group->MeasureWidth();
    group->PlaceHorizontal(0.0f, 7.5f); // 2.5 each
    EXPECT_EQ(a->rect.get_width(), 2.0f);
    EXPECT_EQ(b->rect.get_x(), 2.0f); // 2.5
    EXPECT_EQ(c->rect.get_x(), 5.0f);
}

// Between neighbours of a horizontal group the larger of the facing margins is the gap; the
// first child gets no left margin inside the group, and the outer margins move to the group.
TEST_F(GUILayoutEngineTest, NeighbouringMarginsCollapseToTheLarger)
{
    const Ref<LayoutEntry> a = Entry(10.0f, 10.0f, 0, {2, 5, 0, 0});
    const Ref<LayoutEntry> b = Entry(10.0f, 10.0f, 0, {3, 1, 0, 0});
    const Ref<LayoutEntry> c = Entry(10.0f, 10.0f, 0, {8, 6, 0, 0});
    const Ref<LayoutGroup> group = Group(false, {a, b, c});
    group->MeasureWidth();
    EXPECT_EQ(group->childMinWidth, 30.0f + 5.0f + 8.0f);
    EXPECT_EQ(group->margin->get_left(), 2);
    EXPECT_EQ(group->margin->get_right(), 6);
    group->PlaceHorizontal(0.0f, 43.0f);
    EXPECT_EQ(a->rect.get_x(), 0.0f);
    EXPECT_EQ(b->rect.get_x(), 15.0f);
    EXPECT_EQ(c->rect.get_x(), 33.0f);
}

// A vertical group without a style takes the smallest of its children's side margins as its
// own and places each child from its x less that margin, plus the child's own.
TEST_F(GUILayoutEngineTest, VerticalGroupsWithoutStyleTakeTheirChildrensOuterMargins)
{
    const Ref<LayoutEntry> a = Entry(20.0f, 40.0f, 0, {4, 4, 0, 0});
    const Ref<LayoutEntry> b = Entry(30.0f, 30.0f, 0, {8, 2, 0, 0});
    const Ref<LayoutGroup> group = Group(true, {a, b});
    group->MeasureWidth();
    EXPECT_EQ(group->margin->get_left(), 4);
    EXPECT_EQ(group->margin->get_right(), 2);
    EXPECT_EQ(group->childMinWidth, 40.0f - 6.0f);
    EXPECT_EQ(group->childMaxWidth, 48.0f - 6.0f);
    group->PlaceHorizontal(100.0f, 60.0f);
    EXPECT_EQ(a->rect.get_x(), 100.0f);
    EXPECT_EQ(a->rect.get_width(), 40.0f) << "clamped to its maximum";
    EXPECT_EQ(b->rect.get_x(), 104.0f);
    EXPECT_EQ(b->rect.get_width(), 30.0f);

    // Heights stack with the collapsed top and bottom margins.
    group->MeasureHeight();
    EXPECT_EQ(group->minHeight, 20.0f);
    group->PlaceVertical(0.0f, 20.0f);
    EXPECT_EQ(b->rect.get_y(), 10.0f);
}

// A group of spaces only: no width from them; heights lose one spacing.
TEST_F(GUILayoutEngineTest, SpacesTakePartInSizesButNotMargins)
{
    const Ref<GUIStyle> space = GUILayoutUtility::get_spaceStyle();
    EXPECT_FALSE(space->get_stretchWidth());
    const Ref<LayoutGroup> group = Group(true, {Quenix::New<LayoutEntry>(5.0f, 5.0f, 6.0f, 6.0f, space),
                                                Quenix::New<LayoutEntry>(5.0f, 5.0f, 6.0f, 6.0f, space)});
    group->spacing = 2.0f;
    group->MeasureWidth();
    EXPECT_EQ(group->childMaxWidth, 0.0f);
    group->MeasureHeight();
    EXPECT_EQ(group->childMinHeight, 10.0f);
}

// Options apply in order; a later minimum above an earlier maximum raises both.
TEST_F(GUILayoutEngineTest, OptionsApplyInOrder)
{
    const Ref<LayoutEntry> entry = Quenix::New<LayoutEntry>(
        120.0f, 120.0f, 10.0f, 10.0f, Quenix::New<GUIStyle>(),
        LayoutOptions::Of({Option(LayoutOptionKind::MaxWidth, 50.0f), Option(LayoutOptionKind::MinWidth, 80.0f)}));
    EXPECT_EQ(entry->minWidth, 80.0f);
    EXPECT_EQ(entry->maxWidth, 80.0f);
    EXPECT_EQ(entry->stretchWidth, 0);

    // A group given a width option keeps its children's top and bottom margins as padding.
    const Ref<LayoutGroup> group = Group(true, {Entry(10.0f, 10.0f, 0, {3, 3, 3, 3})});
    group->ApplyOptions(LayoutOptions::Of({Option(LayoutOptionKind::FixedWidth, 40.0f),
                                           Quenix::New<LayoutOption>(13, Quenix::Box(std::int32_t(4)))}));
    EXPECT_TRUE(group->widthOptionsGiven);
    EXPECT_FALSE(group->heightOptionsGiven);
    EXPECT_EQ(group->spacing, 4.0f);
    group->MeasureHeight();
    EXPECT_EQ(group->minHeight, 16.0f);
    EXPECT_EQ(group->margin->get_top(), 0);
    group->MeasureWidth();
    EXPECT_EQ(group->margin->get_left(), 3) << "the horizontal measuring still moves the margins";

    // A value of another boxed type is refused.
    EXPECT_EQ(RaisedBy([&] {
                  entry->ApplyOptions(LayoutOptions::Of({Quenix::New<LayoutOption>(
                      std::int32_t(LayoutOptionKind::FixedWidth), Quenix::Box(std::int32_t(3)))}));
              }).first,
              "InvalidCastException");
}

// Handing out more children than the group holds is an argument error naming the counts.
TEST_F(GUILayoutEngineTest, GettingPastTheLastChildRaises)
{
    const Ref<LayoutGroup> group = Group(true, {Entry(1.0f, 1.0f)});
    EXPECT_NE(group->GetNext().Get(), nullptr);
    const auto raised = RaisedBy([&] { group->GetNext(); });
    EXPECT_EQ(raised.first, "ArgumentException");
    EXPECT_NE(raised.second.find("control 1's position in a group with only 1 controls"), std::string::npos)
        << raised.second;
    group->ResetCursor();
    EXPECT_NE(group->GetNext().Get(), nullptr);
}

// A scroll group asks for little room, lays its content out at the content's size and needs a
// scroll bar when it gets less.
TEST_F(GUILayoutEngineTest, ScrollGroupsLayOutContentLargerThanThemselves)
{
    const Ref<ScrollLayoutGroup> scroll = Quenix::New<ScrollLayoutGroup>();
    scroll->isVertical = true;
    scroll->horizontalScrollbar = Quenix::New<GUIStyle>();
    scroll->horizontalScrollbar->set_fixedHeight(15.0f);
    scroll->verticalScrollbar = Quenix::New<GUIStyle>();
    scroll->verticalScrollbar->set_fixedWidth(12.0f);
    const Ref<LayoutEntry> content = Entry(200.0f, 200.0f);
    scroll->Add(content);
    scroll->MeasureWidth();
    EXPECT_EQ(scroll->minWidth, 32.0f);
    EXPECT_EQ(scroll->calcMinWidth, 200.0f);
    scroll->PlaceHorizontal(0.0f, 100.0f);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(content->rect.get_width(), 200.0f);
    EXPECT_EQ(scroll->rect.get_width(), 100.0f);
    EXPECT_EQ(scroll->clientWidth, 200.0f);
    scroll->MeasureHeight();
    EXPECT_EQ(scroll->calcMinHeight, 10.0f);
    EXPECT_EQ(scroll->minHeight, 25.0f) << "content and the horizontal bar";
    scroll->PlaceVertical(0.0f, 25.0f);
    EXPECT_FALSE(scroll->needsVerticalScrollbar);
    EXPECT_EQ(scroll->clientHeight, 10.0f);
}
} // namespace
