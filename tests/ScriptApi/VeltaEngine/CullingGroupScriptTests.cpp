#include "Platform/Quenix/Heap.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "ScriptApi/VeltaEngine/CullingGroup.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <vector>

// The CullingGroup script class: the engine's state changes reach the callback one event at a
// time, and the native group goes with Dispose or, reported, with the collector.
namespace
{
using Quenix::Ref;
using ScriptGroup = VeltaEngine::CullingGroup;
using VeltaEngine::CullingGroupEvent;

class CullingGroupScriptTest : public ScriptingBridgeTest
{
protected:
    // A script group over a native one, as the engine would hand it out.
    static Ref<ScriptGroup> GroupWithNative()
    {
        Ref<ScriptGroup> group = Quenix::New<ScriptGroup>();
        SetScriptingObjectFirstField<::CullingGroup*>(group.Get(), new ::CullingGroup());
        return group;
    }
};

std::vector<CullingGroupEvent> g_Received;
Ref<ScriptGroup> g_Clearing;

void Record(CullingGroupEvent event)
{
    g_Received.push_back(event);
}

void RecordAndClear(CullingGroupEvent event)
{
    g_Received.push_back(event);
    g_Clearing->set_onStateChanged(ScriptGroup::StateChanged());
}

TEST_F(CullingGroupScriptTest, EventsReachTheCallbackInOrder)
{
    // Sphere 3 came into view in band 2; sphere 9 left it.
    ::CullingGroupEvent events[] = {{3, 0x01, 0x82, {}}, {9, 0x81, 0x01, {}}};
    Ref<ScriptGroup> group = Quenix::New<ScriptGroup>();
    g_Received.clear();
    ScriptGroup::SendEvents(group, events, 2);
    EXPECT_TRUE(g_Received.empty());

    group->set_onStateChanged(ScriptGroup::StateChanged::Bind<&Record>());
    ScriptGroup::SendEvents(group, events, 2);
    ASSERT_EQ(g_Received.size(), 2u);
    EXPECT_EQ(g_Received[0].get_index(), 3);
    EXPECT_TRUE(g_Received[0].get_isVisible());
    EXPECT_FALSE(g_Received[0].get_wasVisible());
    EXPECT_EQ(g_Received[0].get_currentDistance(), 2);
    EXPECT_EQ(g_Received[1].get_index(), 9);
    EXPECT_TRUE(g_Received[1].get_wasVisible());
    EXPECT_FALSE(g_Received[1].get_isVisible());

    // The callback is read again for every event.
    g_Clearing = group;
    group->set_onStateChanged(ScriptGroup::StateChanged::Bind<&RecordAndClear>());
    g_Received.clear();
    EXPECT_EQ(RaisedBy([&] { ScriptGroup::SendEvents(group, events, 2); }).first, "NullReferenceException");
    EXPECT_EQ(g_Received.size(), 1u);
    g_Clearing = nullptr;

    EXPECT_EQ(RaisedBy([&] { ScriptGroup::SendEvents(nullptr, events, 2); }).first, "NullReferenceException");
}

TEST_F(CullingGroupScriptTest, DisposingDestroysTheNativeGroupOnce)
{
    Ref<ScriptGroup> group = GroupWithNative();
    ASSERT_NE(group->NativeRecord(), nullptr);
    group->Dispose();
    EXPECT_EQ(group->NativeRecord(), nullptr);
    group->Dispose();
    Logged().clear();
    group = nullptr;
    EXPECT_TRUE(Logged().empty());
}

TEST_F(CullingGroupScriptTest, AGroupLeftToTheCollectorIsReportedAndDestroyed)
{
    Logged().clear();
    GroupWithNative();
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0].text, "Culling group was not disposed. You have to call Dispose explicitly from the main "
                                "thread. This will likely result in a crash.\n");
}
} // namespace
