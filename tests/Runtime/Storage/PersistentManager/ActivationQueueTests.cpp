#include "Runtime/Storage/PersistentManager/ActivationQueue.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ActivationOverrideTable.h"
#include "tests/Runtime/Storage/PersistentManager/PersistentManagerTestSupport.h"

namespace
{
using Strings = std::vector<std::string>;

class ActivationQueueTest : public PersistentManagerFileTest
{
protected:
    template <class T>
    T* Make(std::int32_t value, std::int32_t instanceId = 0)
    {
        auto* object = static_cast<T*>(
            ProduceObject(T::s_TypeRecord, instanceId, kMemBaseObject, kCreateObjectDefault));
        object->m_Value = value;
        return object;
    }
    static void OverrideBucket(const TypeRecord& type, std::int32_t bucket, std::int32_t order)
    {
        ActivationOverrideTable::Instance().Set(type.runtimeTypeIndex, bucket, order);
    }
};

TEST_F(ActivationQueueTest, ClassesFallIntoTheirBuckets)
{
    struct Case
    {
        const char* className;
        int bucket;
    };
    const Case cases[] = {
        {"GameObject", 1}, {"Transform", 2},       {"RectTransform", 2}, {"TagManager", 0},
        {"LoadProbe", 7},  {"ProbeComponent", 12}, {"ProbeScript", 12},  {"NamedObject", 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        const TypeRecord* type = FindTypeByName(c.className);
        if (type == nullptr)
            continue; // a class this build does not register
        EXPECT_EQ(ActivationBucketForType(*type), c.bucket);
    }
    OverrideBucket(ProbeScript::s_TypeRecord, 15, -100);
    EXPECT_EQ(ActivationBucketForType(ProbeScript::s_TypeRecord), 15);
}

TEST_F(ActivationQueueTest, AssetsWakeBeforeComponentsAndScriptsLast)
{
    OverrideBucket(ProbeScript::s_TypeRecord, 15, 0);
    ActivationQueue queue(kMemTempAlloc);
    queue.Add(*Make<ProbeScript>(3));
    queue.Add(*Make<ProbeComponent>(2));
    queue.Add(*Make<LoadProbe>(1));
    queue.ActivateAll(4);
    EXPECT_EQ(ProbeEvents(), (Strings{"awake:1:4", "awake:2:4", "awake:3:4"}));
}

TEST_F(ActivationQueueTest, ScriptsGoByExecutionOrderThenLargerIdsFirst)
{
    OverrideBucket(ProbeScript::s_TypeRecord, 15, 0);
    OverrideBucket(ProbeComponent::s_TypeRecord, 15, -100);
    {
        ActivationQueue queue(kMemTempAlloc);
        queue.Add(*Make<ProbeScript>(10, 10));
        queue.Add(*Make<ProbeScript>(12, 12));
        queue.Add(*Make<ProbeComponent>(99, 14));
        queue.ActivateAll(4);
        EXPECT_EQ(ProbeEvents(), (Strings{"awake:99:4", "awake:12:4", "awake:10:4"}));
        ProbeEvents().clear();
        queue.ActivateAllSortedById();
        EXPECT_EQ(ProbeEvents(), (Strings{"awake:10:3", "awake:12:3", "awake:99:3"}));
    }
}

TEST_F(ActivationQueueTest, GameObjectsAwakenWithMessagesAndImmediateDestructionBlocked)
{
    struct Case
    {
        std::int32_t bucket;
        std::uint32_t blocking;
    };
    const Case cases[] = {{ActivationQueue::kGameObjectBucket, kBlockedDuringAwake}, {7, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bucket);
        OverrideBucket(LoadProbe::s_TypeRecord, c.bucket, 0);
        ActivationQueue queue(kMemTempAlloc);
        queue.Add(*Make<LoadProbe>(1));
        LoadProbe::s_BlockingOnAwake = 99;
        queue.ActivateAllSortedById();
        EXPECT_EQ(LoadProbe::s_BlockingOnAwake, c.blocking);
        EXPECT_EQ(IsImmediateDestroyBlocked(), 0u);
    }
}

TEST_F(ActivationQueueTest, AnObjectDestroyedByAnEarlierActivationIsSkipped)
{
    ActivationQueue queue(kMemTempAlloc);
    LoadProbe* first = Make<LoadProbe>(1);
    LoadProbe* second = Make<LoadProbe>(2);
    queue.Add(*first);
    queue.Add(*second);
    LoadProbe::s_DestroyOnAwake = second->GetInstanceID();
    queue.ActivateAll(3);
    EXPECT_EQ(ProbeEvents(), (Strings{"awake:1:3"}));
    EXPECT_EQ(queue.Size(), 2u);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(ActivationQueueTest, RegisteringEntersUnmappedObjectsIntoTheMap)
{
    auto* loaded = static_cast<LoadProbe*>(ProduceObject(
        LoadProbe::s_TypeRecord, 4000, kMemBaseObject, kCreateObjectFromLoadingThread));
    ActivationQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.ActivateAll(3);
    EXPECT_TRUE(ProbeEvents().empty()) << "an object outside the map is not activated";
    queue.RegisterAllInObjectMap();
    EXPECT_EQ(InstanceIdToObject(4000), loaded);
    queue.ActivateAll(3);
    EXPECT_EQ(ProbeEvents(), (Strings{"awake:0:3"}));
}
} // namespace
