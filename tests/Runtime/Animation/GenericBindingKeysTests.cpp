#include "Runtime/Animation/GenericBindingKeys.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "Runtime/Quenix/QuenixScript.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::int32_t kTransformTypeId = 4;

GenericBinding Binding(std::uint32_t path, std::uint32_t attribute, std::int32_t typeID = kTransformTypeId)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.typeID = typeID;
    return binding;
}

// The engine classes and the script classes registered, so that type ids and script objects
// resolve.
class GenericBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterQuenixClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
    }
    std::int32_t MakeScript()
    {
        Object* script = ProduceObject(QuenixScript::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(script);
        return script->GetInstanceID();
    }

    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(GenericBindingTest, QuaternionAndEulerRotationAreOneProperty)
{
    const GenericBinding quaternion = Binding(9, 2);
    const GenericBinding euler = Binding(9, 4);
    EXPECT_EQ(GenericBindingHash(quaternion), GenericBindingHash(euler));
    EXPECT_EQ(GenericBindingHash(quaternion), 9u ^ 0x20002u);
    EXPECT_EQ(GenericBindingHash(Binding(9, 3)), 9u ^ (3u + 3u * 65536u));
    EXPECT_TRUE(GenericBindingEqual(quaternion, euler));
    GenericBinding custom = quaternion;
    custom.customType = 12;
    EXPECT_TRUE(GenericBindingEqual(quaternion, custom));
    GenericBinding reference = quaternion;
    reference.isPPtrCurve = 1;
    EXPECT_FALSE(GenericBindingEqual(quaternion, reference));

    MergedBindingTable table;
    table.InsertOrFind(quaternion).curveIndex = 5;
    EXPECT_EQ(table.InsertOrFind(euler).curveIndex, 5);
    EXPECT_EQ(table.InsertOrFind(custom).curveIndex, 5);
    EXPECT_EQ(table.Size(), 1u);
}

TEST_F(GenericBindingTest, ScriptsAreTheSameWhenTheirClassesAre)
{
    GenericBinding a = Binding(1, 77, 114);
    GenericBinding b = a;
    a.script = MakeScript();
    b.script = MakeScript();
    // Both scripts' classes are unknown: the same.
    EXPECT_TRUE(GenericBindingEqual(a, b));
    b.script = 0;
    EXPECT_FALSE(GenericBindingEqual(a, b));
    b.script = 123456; // no such object
    EXPECT_FALSE(GenericBindingEqual(a, b));
}

TEST_F(GenericBindingTest, TableGrowsAndKeepsEveryEntry)
{
    MergedBindingTable table;
    for (std::uint32_t i = 0; i < 40; ++i)
        table.InsertOrFind(Binding(i * 32, 1)).curveIndex = static_cast<std::int32_t>(i);
    EXPECT_EQ(table.Size(), 40u);
    EXPECT_EQ(table.BucketCount(), 128u);
    for (std::uint32_t i = 0; i < 40; ++i)
        ASSERT_EQ(table.Find(Binding(i * 32, 1))->curveIndex, static_cast<std::int32_t>(i));
    EXPECT_EQ(table.Find(Binding(5, 1)), nullptr);
}

TEST_F(GenericBindingTest, AnimatedEntriesComeFirstEachPartInBindingOrder)
{
    MergedBindingTable table;
    table.InsertOrFind(Binding(1, 2)).constancy = 2;
    table.InsertOrFind(Binding(7, 1)).constancy = 3;
    table.InsertOrFind(Binding(3, 3)).constancy = 3;
    table.InsertOrFind(Binding(2, 55, 23)).constancy = 3;
    const dynamic_array<MergedBindingEntry> sorted = table.SortedEntries();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].binding.path, 7u);
    EXPECT_EQ(sorted[1].binding.path, 3u);
    EXPECT_EQ(sorted[2].binding.typeID, 23);
    EXPECT_EQ(sorted[3].binding.path, 1u);

    // Transform bindings: position before rotation before scale whatever the paths; equal
    // attributes by path; other classes after them.
    EXPECT_TRUE(GenericBindingLess(Binding(90, 1), Binding(1, 4)));
    EXPECT_TRUE(GenericBindingLess(Binding(90, 2), Binding(1, 3)));
    EXPECT_TRUE(GenericBindingLess(Binding(1, 2), Binding(2, 4)));
    EXPECT_TRUE(GenericBindingLess(Binding(99, 3), Binding(0, 1, 23)));
    GenericBinding floatCurve = Binding(5, 1, 23);
    GenericBinding referenceCurve = floatCurve;
    referenceCurve.isPPtrCurve = 1;
    EXPECT_TRUE(GenericBindingLess(floatCurve, referenceCurve));
    EXPECT_FALSE(GenericBindingLess(floatCurve, floatCurve));
}
