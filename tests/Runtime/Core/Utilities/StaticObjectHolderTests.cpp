#include "Runtime/Core/Utilities/StaticObjectHolder.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
int g_Constructed = 0;
int g_Destroyed = 0;

struct alignas(16) CountedObject
{
    CountedObject() { ++g_Constructed; }
    ~CountedObject() { ++g_Destroyed; }
    int value = 5;
};

// Holders register their destroy function with the process table, so they live as long as it.
StaticObjectHolder<CountedObject>& HolderCreatedAtOnce()
{
    static StaticObjectHolder<CountedObject> holder(kMemDefault, 64, "Tests", "AtOnce",
                                                    kStaticObjectCreateAtStaticInit);
    return holder;
}

StaticObjectHolder<CountedObject>& HolderCreatedOnDemand()
{
    static StaticObjectHolder<CountedObject> holder(
        kMemDefault, 16, nullptr, "AnObjectNameThatIsLongerThanThirtyOneCharacters",
        kStaticObjectCreateOnDemand);
    return holder;
}

TEST(StaticObjectHolder, CreatesAtConstructionInModeZeroAndDestroysOnce)
{
    const int constructedBefore = g_Constructed;
    StaticObjectHolder<CountedObject>& holder = HolderCreatedAtOnce();
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(g_Constructed, constructedBefore + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(holder.Get()) % 64, 0u);
    EXPECT_EQ(holder.Get()->value, 5);

    const int destroyedBefore = g_Destroyed;
    holder.Destroy();
    holder.Destroy();
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(g_Destroyed, destroyedBefore + 1);
}

TEST(StaticObjectHolder, OnDemandHolderCreatesOnlyWhenAsked)
{
    StaticObjectHolder<CountedObject>& holder = HolderCreatedOnDemand();
    EXPECT_EQ(holder.Get(), nullptr);
    CountedObject* object = holder.EnsureCreated();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(holder.EnsureCreated(), object);
    holder.Destroy();
}

TEST(StaticObjectHolder, NamesAreCopiedAndCutToThirtyOneCharacters)
{
    StaticObjectHolder<CountedObject>& holder = HolderCreatedOnDemand();
    EXPECT_STREQ(holder.GetAreaName(), "");
    EXPECT_EQ(std::string(holder.GetObjectName()), "AnObjectNameThatIsLongerThanThi");
    // A holder of its own: the created-at-once holder must first be made by its own test,
    // whatever order the tests run in.
    static StaticObjectHolder<CountedObject> named(kMemDefault, 16, "Tests", "Named",
                                                   kStaticObjectCreateOnDemand);
    EXPECT_STREQ(named.GetAreaName(), "Tests");
}
} // namespace
