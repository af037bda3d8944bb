// The layout groups' change-aware property setters, which mark the group's rect for a layout
// rebuild (one frame later while a rebuild runs), and the dropdown's get-or-add component.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/UI/Dropdown.h"
#include "ScriptApi/UI/LayoutGroupBase.h"
#include "ScriptApi/UI/LayoutRebuildQueue.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Game
{
enum class Corner : std::int32_t
{
    UpperLeft = 0,
    LowerRight = 3,
};

// A layout group with a property of each kind its setters take.
class TestLayoutGroup : public VeltaEngine::UI::LayoutGroupBase
{
    QUENIX_CLASS(TestLayoutGroup, VeltaEngine::UI::LayoutGroupBase);

public:
    bool m_Reverse = false;
    std::int32_t m_Spacing = 0;
    float m_Padding = 0.0f;
    VeltaEngine::Vector2 m_CellSize;
    Corner m_StartCorner = Corner::UpperLeft;
    Quenix::Ref<Quenix::Object> m_Template;
};

const Quenix::ClassInfo& TestLayoutGroup::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<TestLayoutGroup>("", "TestLayoutGroup");
    return info;
}
} // namespace Game

void RegisterLayoutGroupTestScripts(Quenix::Image& image)
{
    image.AddClass(Game::TestLayoutGroup::StaticClass());
}

namespace
{
using Game::TestLayoutGroup;
using Quenix::Ref;
using VeltaEngine::UI::LayoutRebuildQueue;

class LayoutGroupBaseTest : public BehaviourTest
{
protected:
    void TearDown() override
    {
        LayoutRebuildQueue::s_Pending = nullptr;
        BehaviourTest::TearDown();
    }

    static Ref<VeltaEngine::GameObject> Script(GameObject* gameObject)
    {
        return Ref<VeltaEngine::GameObject>(static_cast<VeltaEngine::GameObject*>(GetOrCreateManagedWrapper(gameObject)));
    }

    // A group on an active object with a rect transform; the queue starts empty.
    Ref<TestLayoutGroup> MakeGroup(const char* name = "Group")
    {
        Ref<VeltaEngine::GameObject> gameObject = Script(MakeGameObject(name));
        gameObject->AddComponent<VeltaEngine::RectTransform>();
        Ref<TestLayoutGroup> group = gameObject->AddComponent<TestLayoutGroup>();
        LayoutRebuildQueue::s_Pending = nullptr;
        return group;
    }

    static std::vector<VeltaEngine::RectTransform*> Pending()
    {
        std::vector<VeltaEngine::RectTransform*> rects;
        for (std::int32_t i = 0; i < LayoutRebuildQueue::PendingCount(); ++i)
            rects.push_back(LayoutRebuildQueue::s_Pending[i].Get());
        return rects;
    }
};

TEST_F(LayoutGroupBaseTest, AChangedValueIsStoredAndMarksTheRectOnce)
{
    Ref<TestLayoutGroup> group = MakeGroup();
    ASSERT_NE(group.Get(), nullptr);
    ASSERT_NE(group->get_rectTransform().Get(), nullptr);
    const std::vector<VeltaEngine::RectTransform*> marked{group->get_rectTransform().Get()};

    // Equal values of every kind: nothing stored, nothing marked.
    group->SetProperty(group->m_Reverse, false);
    group->SetProperty(group->m_Spacing, 0);
    group->SetProperty(group->m_Padding, 0.0f);
    group->SetProperty(group->m_CellSize, VeltaEngine::Vector2());
    group->SetProperty(group->m_StartCorner, Game::Corner::UpperLeft);
    group->SetProperty(group->m_Template, Ref<Quenix::Object>());
    EXPECT_TRUE(Pending().empty());

    group->SetProperty(group->m_Spacing, 4);
    group->SetProperty(group->m_CellSize, VeltaEngine::Vector2(10, 20));
    group->SetProperty(group->m_StartCorner, Game::Corner::LowerRight);
    EXPECT_EQ(group->m_Spacing, 4);
    EXPECT_EQ(group->m_CellSize.y, 20.0f);
    EXPECT_EQ(group->m_StartCorner, Game::Corner::LowerRight);
    EXPECT_EQ(Pending(), marked) << "three changes, one mark";

    // A reference: null to an object changes; the same object again does not.
    const Ref<Quenix::Object> item = Quenix::New<TestLayoutGroup>();
    LayoutRebuildQueue::s_Pending = nullptr;
    group->SetProperty(group->m_Template, item);
    EXPECT_EQ(group->m_Template.Get(), item.Get());
    EXPECT_EQ(Pending(), marked);
    LayoutRebuildQueue::s_Pending = nullptr;
    group->SetProperty(group->m_Template, item);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(LayoutGroupBaseTest, ADisabledGroupStoresWithoutMarking)
{
    Ref<TestLayoutGroup> group = MakeGroup();
    group->set_enabled(false);
    group->SetProperty(group->m_Padding, 2.5f);
    EXPECT_EQ(group->m_Padding, 2.5f);
    EXPECT_TRUE(Pending().empty());
}

// While a rebuild runs, the mark waits for the next frame, and so for the next rebuild.
TEST_F(LayoutGroupBaseTest, AChangeDuringARebuildIsMarkedOneFrameLater)
{
    Ref<TestLayoutGroup> group = MakeGroup();
    Ref<TestLayoutGroup> other = MakeGroup("Other");
    other->SetDirty();
    std::vector<VeltaEngine::RectTransform*> rebuilt;
    LayoutRebuildQueue::RebuildPending([&](const Ref<VeltaEngine::RectTransform>& rect) {
        rebuilt.push_back(rect.Get());
        EXPECT_TRUE(LayoutRebuildQueue::IsRebuilding());
        group->SetProperty(group->m_Spacing, 7);
    });
    EXPECT_EQ(rebuilt, (std::vector<VeltaEngine::RectTransform*>{other->get_rectTransform().Get()}));
    EXPECT_FALSE(LayoutRebuildQueue::IsRebuilding());
    EXPECT_TRUE(Pending().empty());
    RunFrame();
    RunFrame();
    EXPECT_EQ(Pending(), (std::vector<VeltaEngine::RectTransform*>{group->get_rectTransform().Get()}));
}

TEST_F(LayoutGroupBaseTest, TheDropdownAddsAComponentOnlyWhenThereIsNone)
{
    Ref<VeltaEngine::GameObject> item = Script(MakeGameObject("Item"));
    const Ref<TestLayoutGroup> added = VeltaEngine::UI::Dropdown::GetOrAddComponent<TestLayoutGroup>(item);
    ASSERT_NE(added.Get(), nullptr);
    EXPECT_EQ(VeltaEngine::UI::Dropdown::GetOrAddComponent<TestLayoutGroup>(item).Get(), added.Get());
    EXPECT_EQ(item->GetComponents(VeltaEngine::TypeObjectOf<TestLayoutGroup>()).Length(), 1);
}
} // namespace
