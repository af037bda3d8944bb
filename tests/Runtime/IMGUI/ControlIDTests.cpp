#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/Player/Input/ControlNameMap.h"
#include "tests/Runtime/IMGUI/IMGUITestFixture.h"

#include <vector>

namespace
{
constexpr std::int32_t kPassive = 2, kKeyboard = 1;
constexpr std::int64_t kKeyDown = 4, kLayout = 8, kUsed = 12;

class ControlIDTest : public IMGUITest
{
protected:
    // One pass of a behaviour's GUI code asking for controls of the given focus types, each
    // with hint 100 + its position.
    std::vector<std::int32_t> Pass(BehaviourGUIData& data, std::int64_t type,
                                   const std::vector<int>& focusTypes)
    {
        State().event->type = type;
        State().BeginBehaviour(data);
        std::vector<std::int32_t> ids;
        for (std::size_t i = 0; i < focusTypes.size(); ++i)
            ids.push_back(
                GetControlID(State(), 100 + std::int32_t(i), focusTypes[i], Rectf(), false));
        State().EndBehaviour();
        return ids;
    }
};
} // namespace

TEST_F(ControlIDTest, IdsStayTheSameAcrossPassesWithTheSameHints)
{
    BehaviourGUIData data;
    const std::vector<std::int32_t> layout = Pass(data, kLayout, {kKeyboard, kPassive, kKeyboard});
    EXPECT_EQ(layout, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Pass(data, kKeyDown, {kKeyboard, kPassive, kKeyboard}), layout);
    // A behaviour of its own gets fresh ids.
    BehaviourGUIData other;
    EXPECT_EQ(Pass(other, kLayout, {kKeyboard}), (std::vector<std::int32_t>{4}));
    // A control that appears in a later pass takes a new id; those after it keep theirs.
    State().event->type = kLayout;
    State().BeginBehaviour(data);
    EXPECT_EQ(GetControlID(State(), 100, kKeyboard, Rectf(), false), 1);
    EXPECT_EQ(GetControlID(State(), 555, kKeyboard, Rectf(), false), 5);
    State().EndBehaviour();
}

TEST_F(ControlIDTest, AUsedEventHandsOutNoIds)
{
    BehaviourGUIData data;
    Pass(data, kLayout, {kKeyboard});
    EXPECT_EQ(Pass(data, kUsed, {kKeyboard, kKeyboard}), (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(State().shared->nextControlID, 2);
}

TEST_F(ControlIDTest, OutsideABehaviourEveryCallTakesANewId)
{
    EXPECT_EQ(GetControlID(State(), 7, kKeyboard, Rectf(), false), 1);
    EXPECT_EQ(GetControlID(State(), 7, kKeyboard, Rectf(), false), 2);
}

TEST_F(ControlIDTest, TabAndShiftTabMoveAlongTheFocusableControls)
{
    // Two behaviours with focusable ids {1, 3} and {4, 5}; id 2 is passive.
    BehaviourGUIData first, second;
    Pass(first, kLayout, {kKeyboard, kPassive, kKeyboard});
    Pass(second, kLayout, {kKeyboard, kKeyboard});
    struct Case
    {
        std::int32_t current;
        bool forward;
        std::int32_t next;
    };
    const Case cases[] = {
        {1, true, 3},  {3, true, 4},  {5, true, 1},  // wraps to the first behaviour
        {3, false, 1}, {4, false, 3}, {1, false, 5}, // wraps to the last one
        {0, true, 1},  {0, false, 5}, {2, true, 1},  // passive or no control: from the ends
    };
    for (const Case& c : cases)
    {
        State().keyboardControl = c.current;
        Pass(first, kKeyDown, {kKeyboard, kPassive, kKeyboard});
        Pass(second, kKeyDown, {kKeyboard, kKeyboard});
        EXPECT_EQ(NextKeyboardControl({&first, &second}, c.forward), c.next)
            << "from " << c.current << (c.forward ? " forward" : " backward");
    }
    EXPECT_EQ(NextKeyboardControl({}, true), 0);
    // Disabled controls are skipped by the scan.
    BehaviourGUIData disabled;
    State().event->type = kKeyDown;
    State().BeginBehaviour(disabled);
    State().enabled = 0;
    GetControlID(State(), 1, kKeyboard, Rectf(), false);
    State().EndBehaviour();
    EXPECT_EQ(NextKeyboardControl({&disabled}, true), 0);
}

TEST_F(ControlIDTest, APendingNameGoesToTheNextControlThatCanTakeFocus)
{
    BehaviourGUIData data;
    State().event->type = kLayout;
    State().BeginBehaviour(data);
    State().pendingControlName = new basic_string("field");
    const std::int32_t passive = GetControlID(State(), 1, kPassive, Rectf(), false);
    ASSERT_NE(State().pendingControlName, nullptr);
    const std::int32_t named = GetControlID(State(), 2, kKeyboard, Rectf(), false);
    EXPECT_EQ(State().pendingControlName, nullptr);
    ASSERT_NE(State().namedControls, nullptr);
    const ControlNameMap::Control* found = State().namedControls->Find(basic_string("field"));
    ASSERT_NE(found, nullptr);
    EXPECT_NE(passive, named);
    EXPECT_EQ(found->controlId, named);
    State().EndBehaviour();
}

TEST_F(ControlIDTest, FocusableRectsAreRecordedOutsideLayout)
{
    BehaviourGUIData data;
    const Rectf rect{1, 2, 3, 4};
    for (const std::int64_t type : {kLayout, kKeyDown})
    {
        State().event->type = type;
        State().BeginBehaviour(data);
        GetControlID(State(), 1, kKeyboard, rect, true);
        GetControlID(State(), 2, kPassive, rect, true);
        State().EndBehaviour();
        ASSERT_EQ(data.ids.size(), 2u);
        EXPECT_EQ(data.ids[0].rect == rect, type != kLayout);
        EXPECT_EQ(data.ids[1].rect == rect, false);
    }
}
