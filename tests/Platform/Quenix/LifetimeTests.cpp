#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/GCHandle.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/Runtime.h"
#include "Platform/Quenix/Threads.h"
#include "Platform/Quenix/WeakRef.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace Quenix;

int g_NodesAlive = 0;

// A node whose `next` is described (followed by the collector) and whose `hidden` is not.
class Node : public Object
{
    QUENIX_CLASS(Node, Object);

public:
    Node() { ++g_NodesAlive; }
    ~Node() override { --g_NodesAlive; }
    Ref<Node> next;
    Ref<Node> hidden;
    Array<Ref<Node>> children;
    static void Touch() {}
};

const ClassInfo& Node::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&Node::next, "next", kFieldPublic),
        DescribeField(&Node::children, "children", kFieldPublic),
    };
    static const MethodInfo methods[] = {DescribeMethod<&Node::Touch>("Touch")};
    static const ClassInfo info = DescribeClass<Node>("Tests", "Node", fields, methods);
    return info;
}

// A value that names an object, as a hit record names its collider.
struct Sighting
{
    QUENIX_STRUCT(Sighting);

public:
    float distance = 0.0f;
    Ref<Node> node;
};

const ClassInfo& Sighting::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&Sighting::distance, "distance", kFieldPublic),
        DescribeField(&Sighting::node, "node", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<Sighting>("Tests", "Sighting", fields);
    return info;
}

class Wrapper : public BoundObject
{
    QUENIX_CLASS(Wrapper, BoundObject);
};

const ClassInfo& Wrapper::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<Wrapper>("Tests", "Wrapper");
    return info;
}

class QuenixLifetime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RuntimeInitialize("QUENIX Root Domain");
        CollectFull();
        m_Before = g_NodesAlive;
    }
    void TearDown() override
    {
        CollectFull();
        EXPECT_EQ(g_NodesAlive, m_Before);
    }
    int m_Before = 0;
};

TEST_F(QuenixLifetime, TheLastReferenceFreesTheObject)
{
    {
        Ref<Node> a = New<Node>();
        Ref<Node> b = a;
        a = nullptr;
        EXPECT_EQ(g_NodesAlive, m_Before + 1);
    }
    EXPECT_EQ(g_NodesAlive, m_Before);
}

// Boxes and arrays of a value holding a reference keep what it names alive, and give it back
// when they go.
TEST_F(QuenixLifetime, ValuesHoldingReferencesKeepAndReleaseThemInBoxesAndArrays)
{
    Ref<Object> box;
    {
        Sighting sighting;
        sighting.distance = 2.5f;
        sighting.node = New<Node>();
        box = Box(sighting);
    }
    EXPECT_EQ(g_NodesAlive, m_Before + 1) << "the box holds the node";
    const Sighting copy = Unbox<Sighting>(box.Get());
    EXPECT_EQ(copy.distance, 2.5f);
    ASSERT_NE(copy.node, nullptr);
    box = nullptr;
    EXPECT_EQ(g_NodesAlive, m_Before + 1) << "the unboxed copy still holds it";

    {
        Array<Sighting> sightings = Array<Sighting>::New(3);
        EXPECT_EQ(sightings[0].node, nullptr) << "new elements are empty";
        sightings[1] = copy;
        sightings[2].node = New<Node>();
        EXPECT_EQ(g_NodesAlive, m_Before + 2);
    }
    EXPECT_EQ(g_NodesAlive, m_Before + 1) << "the array gave back what its elements held";
}

TEST_F(QuenixLifetime, ALongChainIsFreedWithoutDeepRecursion)
{
    Ref<Node> head = New<Node>();
    Node* tail = head.Get();
    for (int i = 0; i < 200000; ++i)
    {
        tail->next = New<Node>();
        tail = tail->next.Get();
    }
    head = nullptr;
    EXPECT_EQ(g_NodesAlive, m_Before);
}

TEST_F(QuenixLifetime, WeakReferencesReadNullOnceTheTargetIsGone)
{
    WeakRef<Node> weak;
    {
        Ref<Node> node = New<Node>();
        weak = node;
        EXPECT_EQ(weak.Lock(), node);
        EXPECT_FALSE(weak.IsExpired());
    }
    EXPECT_EQ(weak.Lock(), nullptr);
    EXPECT_TRUE(weak.IsExpired());
    // A new object may take the freed slot; the old reference still reads null.
    Ref<Node> other = New<Node>();
    WeakRef<Node> second(other);
    EXPECT_EQ(weak.Lock(), nullptr);
    EXPECT_EQ(second.Lock(), other);
}

TEST_F(QuenixLifetime, StrongHandlesKeepTheirTargetAndWeakOnesDoNot)
{
    const std::uint32_t handlesBefore = GCHandleCount();
    GCHandle strong;
    GCHandle weak;
    {
        Ref<Node> node = New<Node>();
        strong = GCHandleNewStrong(node.Get());
        weak = GCHandleNewWeak(node.Get());
    }
    EXPECT_EQ(g_NodesAlive, m_Before + 1);
    ASSERT_NE(GCHandleTarget(strong), nullptr);
    EXPECT_EQ(GCHandleTarget(weak), GCHandleTarget(strong));
    GCHandleFree(strong);
    EXPECT_EQ(g_NodesAlive, m_Before);
    EXPECT_EQ(GCHandleTarget(strong), nullptr);
    EXPECT_EQ(GCHandleTarget(weak), nullptr);
    GCHandleFree(weak);
    GCHandleFree(weak); // a second free is ignored
    GCHandleFree(kNoGCHandle);
    EXPECT_EQ(GCHandleNewStrong(nullptr), kNoGCHandle);
    EXPECT_EQ(GCHandleCount(), handlesBefore);
}

TEST_F(QuenixLifetime, AFullCollectionFreesCyclesThroughDescribedFields)
{
    WeakRef<Node> watch;
    {
        Ref<Node> a = New<Node>();
        Ref<Node> b = New<Node>();
        a->next = b;
        b->next = a;
        watch = a;
    }
    Ref<Node> selfLoop = New<Node>();
    selfLoop->next = selfLoop;
    WeakRef<Node> loopWatch(selfLoop);
    selfLoop = nullptr;
    EXPECT_EQ(g_NodesAlive, m_Before + 3);
    const CollectionResult result = CollectFull();
    EXPECT_GE(result.objectsFreed, 3u);
    EXPECT_EQ(g_NodesAlive, m_Before);
    EXPECT_EQ(watch.Lock(), nullptr);
    EXPECT_EQ(loopWatch.Lock(), nullptr);
}

TEST_F(QuenixLifetime, ACycleHeldFromOutsideSurvivesAndSoDoesWhatItReaches)
{
    Ref<Node> root = New<Node>();
    root->next = New<Node>();
    root->next->next = root;
    root->next->children = Array<Ref<Node>>::New(2);
    root->next->children[1] = New<Node>();
    CollectFull();
    EXPECT_EQ(g_NodesAlive, m_Before + 3);
    EXPECT_NE(root->next->children[1], nullptr);
    root->next->next = nullptr; // break it so that the fixture's check sees everything go
}

TEST_F(QuenixLifetime, ACycleThroughArrayElementsIsCollected)
{
    {
        Ref<Node> a = New<Node>();
        a->children = Array<Ref<Node>>::New(1);
        a->children[0] = New<Node>();
        a->children[0]->next = a;
    }
    EXPECT_EQ(g_NodesAlive, m_Before + 2);
    CollectFull();
    EXPECT_EQ(g_NodesAlive, m_Before);
}

TEST_F(QuenixLifetime, AnUndescribedReferenceCountsAsExternal)
{
    Node* a;
    {
        Ref<Node> first = New<Node>();
        Ref<Node> second = New<Node>();
        first->next = second;
        second->hidden = first; // not described: the cycle is kept, never freed under a holder
        a = first.Get();
    }
    CollectFull();
    EXPECT_EQ(g_NodesAlive, m_Before + 2);
    a->next->hidden = nullptr; // breaks it by hand
    EXPECT_EQ(g_NodesAlive, m_Before);
}

TEST_F(QuenixLifetime, TheHeapScanReportsTheNativeObjectsOfBoundWrappers)
{
    int nativeA = 0;
    int nativeB = 0;
    Ref<Wrapper> a = New<Wrapper>();
    Ref<Wrapper> b = New<Wrapper>();
    Ref<Wrapper> unbound = New<Wrapper>();
    a->m_NativeObject = &nativeA;
    b->m_NativeObject = &nativeB;
    Ref<Node> plain = New<Node>();
    std::vector<void*> reported;
    ScanBoundObjects([](void* native, void* context) { static_cast<std::vector<void*>*>(context)->push_back(native); },
                     &reported);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE((reported[0] == &nativeA && reported[1] == &nativeB) ||
                (reported[0] == &nativeB && reported[1] == &nativeA));
    // A wrapper whose engine object is gone reads as null through its static type.
    EXPECT_TRUE(static_cast<bool>(a));
    a->m_NativeObject = nullptr;
    EXPECT_FALSE(static_cast<bool>(a));
    EXPECT_TRUE(a == nullptr);
    EXPECT_NE(a.Get(), nullptr);
    EXPECT_TRUE(static_cast<bool>(Ref<Object>(a)));
}

TEST_F(QuenixLifetime, AnUnattachedThreadIsRefusedAndAnAttachedOneRuns)
{
    const MethodInfo& touch = Node::StaticClass().methods[0];
    bool refused = false;
    bool ranAttached = false;
    std::thread worker([&] {
        refused = !RequireAttachedThread("a test call");
        Ref<Object> exception;
        InvokeMethod(touch, nullptr, nullptr, &exception); // refused: nothing runs, nothing crashes
        AttachCurrentThread("worker");
        ranAttached = CurrentThread() != nullptr && RequireAttachedThread("a test call");
        DetachCurrentThread();
        EXPECT_EQ(CurrentThread(), nullptr);
    });
    worker.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(ranAttached);
    EXPECT_NE(CurrentThread(), nullptr);
    EXPECT_TRUE(IsMainThread());
}
} // namespace

namespace
{
// A reference in a static object is released during exit, after the runtime's own statics
// would have gone if they were ordinary function-local statics.
Ref<Node> g_HeldUntilExit;

TEST_F(QuenixLifetime, AStaticReferenceMayOutliveTheTestRun)
{
    g_HeldUntilExit = New<Node>();
    g_HeldUntilExit->next = New<Node>();
    WeakRef<Node> watch(g_HeldUntilExit);
    GCHandleNewWeak(g_HeldUntilExit.Get());
    m_Before += 2; // kept on purpose; freed at exit
    EXPECT_NE(watch.Lock(), nullptr);
}
} // namespace
