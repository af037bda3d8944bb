#include "Runtime/Player/DependentsList.h"

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Stand-ins for the objects that embed the lists and nodes: only their addresses are used.
char g_Owners[8];

Object* OwnerAt(int index)
{
    return reinterpret_cast<Object*>(&g_Owners[index]);
}

std::multiset<Object*> LinkedObjects(const DependentsList& list)
{
    std::multiset<Object*> objects;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        objects.insert(list.LinkedObject(i));
    return objects;
}

TEST(DependentsList, NodeLinksMoveBetweenListsAndUnlink)
{
    DependentsList first(OwnerAt(0));
    DependentsList second(OwnerAt(1));
    DependentsNode a(OwnerAt(2)), b(OwnerAt(3)), c(OwnerAt(4));
    first.AddNode(a);
    first.AddNode(b);
    first.AddNode(c);
    second.AddNode(a); // leaves the first list; c moves into a's old position

    EXPECT_EQ(first.Count(), 2);
    EXPECT_EQ(c.List(), &first);
    EXPECT_EQ(c.Position(), 0);
    EXPECT_EQ(first.LinkedObject(c.Position()), OwnerAt(4));
    EXPECT_EQ(a.List(), &second);
    EXPECT_EQ(a.Position(), 0);

    c.Unlink();
    EXPECT_EQ(c.List(), nullptr);
    EXPECT_EQ(c.Position(), -1);
    EXPECT_EQ(LinkedObjects(first), (std::multiset<Object*>{OwnerAt(3)}));
    EXPECT_EQ(b.Position(), 0);
}

TEST(DependentsList, ClearingRemovesTheMirrorsOfMutualLinks)
{
    DependentsList a(OwnerAt(0)), b(OwnerAt(1)), c(OwnerAt(2));
    DependentsNode node(OwnerAt(3));
    a.AddMutual(b);
    a.AddMutual(c);
    b.AddMutual(c);
    b.AddNode(node);
    a.AddMutual(a); // ignored
    EXPECT_EQ(LinkedObjects(a), (std::multiset<Object*>{OwnerAt(1), OwnerAt(2)}));
    EXPECT_EQ(LinkedObjects(b), (std::multiset<Object*>{OwnerAt(0), OwnerAt(2), OwnerAt(3)}));

    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(node.List(), nullptr);
    EXPECT_EQ(LinkedObjects(a), (std::multiset<Object*>{OwnerAt(2)}));
    EXPECT_EQ(LinkedObjects(c), (std::multiset<Object*>{OwnerAt(0)}));

    c.Clear();
    EXPECT_EQ(a.Count(), 0);
}

TEST(DependentsList, ManyMutualLinksStayConsistentThroughRemovals)
{
    DependentsList hub(OwnerAt(0));
    std::unique_ptr<DependentsList> spokes[5];
    for (int i = 0; i < 5; ++i)
    {
        spokes[i] = std::make_unique<DependentsList>(OwnerAt(i + 1));
        hub.AddMutual(*spokes[i]);
        if (i > 0)
            spokes[i]->AddMutual(*spokes[i - 1]);
    }
    // Destroying spokes in a scattered order clears both sides of their links each time.
    for (int i : {2, 0, 4})
        spokes[i].reset();
    EXPECT_EQ(LinkedObjects(hub), (std::multiset<Object*>{OwnerAt(2), OwnerAt(4)}));
    EXPECT_EQ(spokes[1]->Count(), 1);
    EXPECT_EQ(spokes[3]->Count(), 1);
    spokes[1].reset();
    spokes[3].reset();
    EXPECT_EQ(hub.Count(), 0);
}

TEST(DependentsList, EitherSideMayBeDestroyedFirst)
{
    auto node = std::make_unique<DependentsNode>(OwnerAt(1));
    {
        DependentsList list(OwnerAt(0));
        list.AddNode(*node);
    }
    EXPECT_EQ(node->List(), nullptr);

    DependentsList list(OwnerAt(0));
    list.AddNode(*node);
    node.reset();
    EXPECT_EQ(list.Count(), 0);
    list.RemoveAt(3); // out of range: ignored
}

// Declared before main, as engine messages are.
EngineMessageId s_DependencyChanged("TestDependencyChanged", 0, nullptr);

// Who heard the message, in order; a receiver listed in s_Unlinks drops those nodes first.
std::vector<std::string> s_Heard;
std::map<Object*, std::vector<DependentsNode*>> s_Unlinks;

void HearDependencyChanged(Object* receiver, std::int32_t, MessageData&)
{
    s_Heard.push_back(static_cast<GameObject*>(receiver)->GetName());
    for (DependentsNode* node : s_Unlinks[receiver])
        node->Unlink();
}

class DependentsNotifyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeObjectModel();
        RegisterAllEngineClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
        registry.Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
        registry.RegisterHandler(GameObject::s_TypeRecord, s_DependencyChanged, &HearDependencyChanged, nullptr);
        GetTypeRegistry()->InitializeAllClasses();
        registry.BuildHandledBits();
        s_Heard.clear();
        s_Unlinks.clear();
    }
    void TearDown() override
    {
        nodes.clear();
        for (GameObject* gameObject : objects)
            DestroyGameObjectHierarchy(*gameObject);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }
    GameObject& Make(const char* name)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, false, 0, "Transform", nullptr, nullptr);
        objects.push_back(gameObject);
        return *gameObject;
    }
    DependentsNode& Depend(DependentsList& list, const char* name)
    {
        nodes.push_back(std::make_unique<DependentsNode>(&Make(name)));
        list.AddNode(*nodes.back());
        return *nodes.back();
    }

    std::vector<GameObject*> objects;
    std::vector<std::unique_ptr<DependentsNode>> nodes;
};

// The last link hears first; a receiver that unlinks itself and the links below it ends the
// walk within what is left, and nobody hears twice.
TEST_F(DependentsNotifyTest, ReceiversMayUnlinkThemselvesAndOthersWhileTheMessageGoesRound)
{
    DependentsList list(&Make("owner"));
    Depend(list, "a");
    DependentsNode& b = Depend(list, "b");
    DependentsNode& c = Depend(list, "c");
    DependentsNode& d = Depend(list, "d");
    list.Notify(s_DependencyChanged);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"d", "c", "b", "a"}));

    s_Heard.clear();
    s_Unlinks[d.Owner()] = {&d, &b, &c};
    list.Notify(s_DependencyChanged);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"d", "a"}));
    EXPECT_EQ(list.Count(), 1);

    s_Heard.clear();
    DependentsList empty(&Make("nobody"));
    empty.Notify(s_DependencyChanged);
    EXPECT_TRUE(s_Heard.empty());
}
} // namespace
