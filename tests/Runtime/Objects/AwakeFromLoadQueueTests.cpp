#include "GameObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Storage/AwakeFromLoadQueue.h"

namespace
{
using Strings = std::vector<std::string>;

using AwakeFromLoadQueueTest = GameObjectTest;

TEST_F(AwakeFromLoadQueueTest, WakesTransformsBeforeOtherComponents)
{
    GameObject* gameObject = MakeGameObject();
    TestProbe* probe = Make<TestProbe>();
    Transform* transform = Make<Transform>();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*probe);
    queue.Add(*transform);
    queue.Add(*gameObject);
    EXPECT_EQ(queue.Size(), 3u);
    EXPECT_EQ(ActivationBucketForType(*transform->GetTypeRecord()), 2);
    EXPECT_EQ(ActivationBucketForType(*probe->GetTypeRecord()), 12);
    TestEvents().clear();
    queue.AwakeAll(kAwakeLoadedFromFile, false);
    EXPECT_EQ(TestEvents(), (Strings{"probe:awake3"}));
}

TEST_F(AwakeFromLoadQueueTest, PassesOverObjectsDestroyedWhileQueued)
{
    TestProbe* first = Make<TestProbe>();
    TestProbe* second = Make<TestProbe>();
    first->m_Label = "first";
    second->m_Label = "second";
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*first);
    queue.Add(*second);
    DeleteObjectAndFree(second);
    TestEvents().clear();
    queue.AwakeAll(kAwakeActivated, false);
    EXPECT_EQ(TestEvents(), (Strings{"first:awake8"}));
}
} // namespace
