#include "ObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ObjectTest = ObjectModelTest;

TEST_F(ObjectTest, RuntimeIdsStepByMinusTwoAcrossObjectsAndPlainIds)
{
    TestAsset* first = MakeObject();
    const std::int32_t plain = AllocateRuntimeInstanceId();
    TestAsset* second = MakeObject();
    EXPECT_LT(first->GetInstanceID(), 0);
    EXPECT_EQ(first->GetInstanceID() % 2, 0);
    EXPECT_EQ(plain, first->GetInstanceID() - 2);
    EXPECT_EQ(second->GetInstanceID(), plain - 2);
    DeleteObjectAndFree(first);
    DeleteObjectAndFree(second);
}

TEST_F(ObjectTest, ConstructionSetsLabelAndLeavesTypeIndexUnsetUntilRegistration)
{
    TestAsset* object =
        static_cast<TestAsset*>(ProduceInstanceOf<TestAsset>(kMemTexture, kCreateObjectDefault));
    EXPECT_EQ(object->GetInstanceID(), 0);
    EXPECT_EQ(object->AllocationLabel(), kMemTexture);
    EXPECT_EQ(object->GetRuntimeTypeIndex(), Object::kTypeIndexUnset);
    EXPECT_FALSE(object->Is<Object>());
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0u);
    DestroyAndFreeUnregistered(object);
}

TEST_F(ObjectTest, ProduceObjectRegistersAccordingToTheCreationMode)
{
    struct Case
    {
        ObjectCreationMode mode;
        std::int32_t instanceId;
        bool foundAtOnce;
    };
    const Case cases[] = {
        {kCreateObjectDefault, 0, true},
        {kCreateObjectDefaultNoLock, 0, true},
        {kCreateObjectDefault, 1002, true},
        {kCreateObjectDefaultNoLock, 1004, true},
        {kCreateObjectFromLoadingThread, 1006, false},
    };
    for (const Case& c : cases)
    {
        Object* object =
            ProduceObject(TestAsset::s_TypeRecord, c.instanceId, kMemBaseObject, c.mode);
        ASSERT_NE(object, nullptr);
        if (c.instanceId != 0)
        {
            EXPECT_EQ(object->GetInstanceID(), c.instanceId);
        }
        EXPECT_TRUE(object->Is<TestAsset>());
        EXPECT_EQ(GetInstanceIdMap()->Find(object->GetInstanceID()) == object, c.foundAtOnce)
            << "mode " << c.mode;
        if (!c.foundAtOnce)
        {
            RegisterObjectInMapLocked(*object);
            EXPECT_EQ(InstanceIdToObject(object->GetInstanceID()), object);
        }
        DeleteObjectAndFree(object);
    }
}

TEST_F(ObjectTest, AbstractClassesProduceNothing)
{
    const std::size_t before = GetInstanceIdMap()->size();
    EXPECT_EQ(ProduceObject(NamedObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault),
              nullptr);
    EXPECT_EQ(ProduceObject(Object::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault),
              nullptr);
    EXPECT_EQ(GetInstanceIdMap()->size(), before);
}

TEST_F(ObjectTest, LookupsOfIdsWithoutObjectsGiveNull)
{
    EXPECT_EQ(InstanceIdToObject(0), nullptr);
    EXPECT_EQ(InstanceIdToObject(-4000), nullptr);
    EXPECT_EQ(LoadPersistentObject(-4000), nullptr);
    EXPECT_EQ(LoadPersistentObject(4000), nullptr);
    EXPECT_EQ(ResolveInstanceId(4000, true), nullptr);
    EXPECT_EQ(FindObjectFromLoadingThread(4000, kFindFromLoadingThread), nullptr);
    EXPECT_FALSE(IsInstanceIdAvailable(4000));
}

TEST_F(ObjectTest, LookupsFindLiveObjects)
{
    TestAsset* object = MakeObject();
    const std::int32_t id = object->GetInstanceID();
    EXPECT_EQ(InstanceIdToObject(id), object);
    EXPECT_EQ(ResolveInstanceId(id, false), object);
    EXPECT_EQ(ResolveInstanceId(id, true), object);
    EXPECT_EQ(FindObjectFromLoadingThread(id, 0), object);
    EXPECT_EQ(FindObjectFromLoadingThread(id, kFindFromLoadingThread), object);
    EXPECT_TRUE(IsInstanceIdAvailable(id));

    std::int32_t ids[] = {id, 12345, 0};
    FilterLoadedInstanceIds(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 12345);
    DeleteObjectAndFree(object);
}

void RecordEvent(void* userData, Object*, int eventCode)
{
    static_cast<std::vector<std::string>*>(userData)->push_back("listener " +
                                                                std::to_string(eventCode));
}

TEST_F(ObjectTest, DeletionTellsListenersBeforeReleaseThenForgetsTheObject)
{
    std::vector<const char*> events;
    TestAsset::s_Events = &events;
    std::vector<std::string> heard;
    TestAsset* object = MakeObject();
    const std::int32_t id = object->GetInstanceID();
    object->AddEventListener(&RecordEvent, &heard);
    object->AddEventListener(
        [](void*, Object*, int) { TestAsset::s_Events->push_back("listener"); }, nullptr);

    DeleteObjectAndFree(object);

    EXPECT_EQ(heard, std::vector<std::string>{"listener 2"});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_STREQ(events[0], "listener");
    EXPECT_STREQ(events[1], "ReleaseBeforeDestroy");
    EXPECT_STREQ(events[2], "Destructor");
    EXPECT_EQ(InstanceIdToObject(id), nullptr);
    DeleteObjectAndFree(nullptr);
}

TEST_F(ObjectTest, DeleteByInstanceIdDeletesTheMappedObjectOnly)
{
    TestAsset* object = MakeObject();
    const std::int32_t id = object->GetInstanceID();
    DeleteObjectByInstanceId(id);
    EXPECT_EQ(InstanceIdToObject(id), nullptr);
    DeleteObjectByInstanceId(id);
}

TEST_F(ObjectTest, DeletingAPersistentObjectRecordsItAsDestroyedInItsFile)
{
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t id = manager.InstanceIdOfFileObject("objects-test.assets", 7);
    Object* object =
        ProduceObject(TestAsset::s_TypeRecord, id, kMemBaseObject, kCreateObjectDefault);
    object->SetIsPersistent(true);
    const ObjectLocation location = manager.InstanceIdToLocation(id);

    DeleteObjectAndFree(object);

    EXPECT_TRUE(manager.IsDestroyedInFile(location.serializedFileIndex, 7));
    EXPECT_EQ(manager.InstanceIdToLocation(id).serializedFileIndex, -1);
}

TEST_F(ObjectTest, ForgettingTheLocationOfANonPersistentMappedObjectDoesNothing)
{
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t id = manager.InstanceIdOfFileObject("objects-test.assets", 8);
    Object* object =
        ProduceObject(TestAsset::s_TypeRecord, id, kMemBaseObject, kCreateObjectDefault);

    manager.MakeObjectUnpersistent(id, kDestroyFromFile);
    EXPECT_NE(manager.InstanceIdToLocation(id).serializedFileIndex, -1);

    object->SetIsPersistent(true);
    manager.MakeObjectUnpersistent(id, kForgetFileLocation);
    EXPECT_EQ(manager.InstanceIdToLocation(id).serializedFileIndex, -1);
    EXPECT_FALSE(object->IsPersistent());
    DeleteObjectAndFree(object);
}

TEST_F(ObjectTest, ASecondObjectUnderTheSameIdIsNotUnregisteredByTheFirst)
{
    Object* first =
        ProduceObject(TestAsset::s_TypeRecord, 3000, kMemBaseObject, kCreateObjectDefault);
    Object* second =
        ProduceObject(TestAsset::s_TypeRecord, 3000, kMemBaseObject, kCreateObjectDefault);
    DeleteObjectAndFree(first);
    EXPECT_EQ(InstanceIdToObject(3000), second);
    DeleteObjectAndFree(second);
    EXPECT_EQ(InstanceIdToObject(3000), nullptr);
}

struct SelfRemovingListener
{
    Object* object = nullptr;
    int calls = 0;
    static void Call(void* userData, Object*, int)
    {
        auto* self = static_cast<SelfRemovingListener*>(userData);
        ++self->calls;
        self->object->RemoveEventListener(&Call, self);
    }
};

TEST_F(ObjectTest, ListenerThatRemovesItselfIsCalledOnceAndGone)
{
    TestAsset* object = MakeObject();
    SelfRemovingListener listener{object};
    object->AddEventListener(&SelfRemovingListener::Call, &listener);
    object->InvokeEventListeners(0);
    object->InvokeEventListeners(0);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_FALSE(object->HasEventListener(&SelfRemovingListener::Call, &listener));
    DeleteObjectAndFree(object);
}

struct RemoverOfOthers
{
    Object* object = nullptr;
    void* victim = nullptr;
    static void Call(void* userData, Object*, int)
    {
        auto* self = static_cast<RemoverOfOthers*>(userData);
        self->object->RemoveEventListener(&RecordEvent, self->victim);
    }
};

TEST_F(ObjectTest, ListenerRemovedDuringAPassIsSkipped)
{
    // Added first, so the remover (the head) runs before it.
    TestAsset* object = MakeObject();
    std::vector<std::string> heard;
    RemoverOfOthers remover{object, &heard};
    object->AddEventListener(&RecordEvent, &heard);
    object->AddEventListener(&RemoverOfOthers::Call, &remover);
    object->InvokeEventListeners(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(object->HasEventListener(&RecordEvent, &heard));
    EXPECT_TRUE(object->HasEventListener(&RemoverOfOthers::Call, &remover));
    DeleteObjectAndFree(object);
}

TEST_F(ObjectTest, TheSamePairMayBeAddedTwiceAndIsRemovedOneAtATime)
{
    TestAsset* object = MakeObject();
    std::vector<std::string> heard;
    object->AddEventListener(&RecordEvent, &heard);
    object->AddEventListener(&RecordEvent, &heard);
    object->InvokeEventListeners(3);
    EXPECT_EQ(heard.size(), 2u);
    object->RemoveEventListener(&RecordEvent, &heard);
    EXPECT_TRUE(object->HasEventListener(&RecordEvent, &heard));
    object->RemoveEventListener(&RecordEvent, &heard);
    EXPECT_FALSE(object->HasEventListener(&RecordEvent, &heard));
    DeleteObjectAndFree(object);
}

TEST_F(ObjectTest, ReleasingTheWrapperClearsItsNativePointer)
{
    TestAsset* object = MakeObject();
    ScriptingClass wrapperClass{.classNamespace = "Game", .name = "Asset", .flags = Quenix::kClassBound};
    ScriptingObjectPtr wrapper = ScriptingObjectNew(&wrapperClass);
    SetManagedObjectNativePointer(wrapper.Get(), object);
    object->SetManagedWrapper(wrapper.Get());
    EXPECT_EQ(object->GetScriptHandle().kind, kScriptingHandleStrong);
    EXPECT_EQ(object->GetScriptHandle().cachedObject, wrapper.Get());

    DeleteObjectAndFree(object);
    EXPECT_EQ(ManagedObjectNativePointer(wrapper.Get()), nullptr);
}

TEST_F(ObjectTest, HideFlagsKeepSevenBitsAndLeaveTheRestOfThePackedWord)
{
    TestAsset* object = MakeObject(kMemTexture);
    const std::uint32_t typeIndex = object->GetRuntimeTypeIndex();
    object->SetIsPersistent(true);
    object->SetHideFlags(0xFFFF);
    EXPECT_EQ(object->GetHideFlags(), 0x7Fu);
    object->SetHideFlags(4);
    EXPECT_EQ(object->GetHideFlags(), 4u);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->AllocationLabel(), kMemTexture);
    EXPECT_EQ(object->GetRuntimeTypeIndex(), typeIndex);
    object->SetIsPersistent(false);
    DeleteObjectAndFree(object);
}

TEST_F(ObjectTest, CollectsObjectsOfAClassAndItsDescendantsSorted)
{
    std::vector<Object*> made = {MakeObject(), MakeObject<TestSpecialAsset>(), MakeObject()};
    std::vector<Object*> assets;
    CollectObjectsOfTypeRecord(TestAsset::s_TypeRecord, assets, true);
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_TRUE(std::is_sorted(assets.begin(), assets.end(),
                               [](Object* a, Object* b)
                               { return a->GetInstanceID() < b->GetInstanceID(); }));

    std::vector<std::int32_t> special;
    CollectInstanceIdsOfTypeRecord(TestSpecialAsset::s_TypeRecord, special, true);
    EXPECT_EQ(special, std::vector<std::int32_t>{made[1]->GetInstanceID()});
    for (Object* object : made)
        DeleteObjectAndFree(object);
}

TEST_F(ObjectTest, ClassNameComesFromTheRuntimeType)
{
    TestAsset* object = MakeObject<TestSpecialAsset>();
    EXPECT_STREQ(object->GetClassName(), "TestSpecialAsset");
    EXPECT_TRUE(object->Is<NamedObject>());
    EXPECT_TRUE(object->Is<TestAsset>());
    DeleteObjectAndFree(object);
}

TEST(ObjectLayout, InstanceIdFollowsTheVirtualTablePointer)
{
    EXPECT_EQ(InstanceIdFieldOffset(), sizeof(void*));
}

TEST(ObjectDestroyBlock, SetReturnsThePreviousValue)
{
    EXPECT_FALSE(SetImmediateDestroyBlocked(true));
    EXPECT_TRUE(IsImmediateDestroyBlocked());
    EXPECT_TRUE(SetImmediateDestroyBlocked(false));
    EXPECT_FALSE(IsImmediateDestroyBlocked());
    EXPECT_TRUE(IsWorldPlaying());
}
} // namespace
