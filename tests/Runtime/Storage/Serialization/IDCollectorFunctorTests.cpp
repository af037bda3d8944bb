#include "Runtime/Storage/Serialization/IDCollectorFunctor.h"

#include "tests/Runtime/Storage/Serialization/SerializationTestObjects.h"

#include <set>

using IDCollectorFunctorTest = SerializedObjectTest;

TEST_F(IDCollectorFunctorTest, FollowsStrongReferencesOnceThroughCycles)
{
    SerializedTestObject* a = MakeObject();
    SerializedTestObject* b = MakeObject();
    SerializedTestObject* c = MakeObject();
    SerializedTestObject* weaklyHeld = MakeObject();
    a->m_Strong = PPtr<Object>(b);
    b->m_Strong = PPtr<Object>(a);
    b->m_Weak = PPtr<Object>(weaklyHeld);
    c->m_Strong = PPtr<Object>(a);

    for (SerializedTestObject* root : {a, b})
    {
        std::set<std::int32_t> ids;
        CollectReferencedObjects(*root, ids);
        EXPECT_EQ(ids, (std::set<std::int32_t>{a->GetInstanceID(), b->GetInstanceID()}));
    }
}

TEST_F(IDCollectorFunctorTest, ObjectsThatAreNotLoadedAreNeitherAddedNorFollowed)
{
    SerializedTestObject* root = MakeObject();
    root->m_Strong = PPtr<Object>(123456);
    std::set<std::int32_t> ids;
    CollectReferencedObjects(*root, ids);
    EXPECT_EQ(ids, (std::set<std::int32_t>{root->GetInstanceID()}));

    IDCollectorFunctor collector(&ids);
    EXPECT_EQ(collector.GenerateInstanceID(root->GetInstanceID(), 0), root->GetInstanceID());
    EXPECT_EQ(collector.GenerateInstanceID(0, kMetaStrongReference), 0);
    EXPECT_EQ(ids.size(), 1u);
}
