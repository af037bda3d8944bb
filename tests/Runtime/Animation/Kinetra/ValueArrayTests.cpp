#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Web/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kinetra;

namespace
{
// Counts the requests it passes on to a chain.
class CountingAllocator final : public memory::Allocator
{
public:
    void* Allocate(std::size_t size, std::size_t alignment) override
    {
        ++allocations;
        return chain.Allocate(size, alignment);
    }
    void Deallocate(void*) override { ++deallocations; }

    memory::ChainedAllocator chain{kMemAnimation};
    int allocations = 0;
    int deallocations = 0;
};

std::uint32_t Crc(const char* text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text, std::strlen(text)));
}

// One value of each blended kind: a position, a rotation, a scale, a float and an integer.
struct ValueFixture : ::testing::Test
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;

    void SetUp() override
    {
        constant = CreateValueArrayConstant(kFloatValueType, 5, allocator);
        const std::uint32_t types[] = {kPositionValueType, kQuaternionValueType, kScaleValueType,
                                       kFloatValueType, kIntValueType};
        for (std::uint32_t i = 0; i < 5; ++i)
            constant->m_ValueArray[i] = {i + 100, types[i], 0};
    }

    ValueArray* Values() { return CreateValueArray(*constant, allocator); }
    ValuePresenceMask* Mask(std::uint8_t flag)
    {
        ValuePresenceMask* mask = CreateValuePresenceMask(*constant, allocator);
        FillValuePresenceMask(*mask, flag);
        return mask;
    }
};
} // namespace

TEST(ValueArrayConstantTest, FindsTheFirstEntryWithTheId)
{
    CountingAllocator allocator;
    EXPECT_EQ(FindValueIndex(nullptr, 1), -1);
    ValueArrayConstant* empty = CreateValueArrayConstant(kFloatValueType, 0, allocator);
    EXPECT_EQ(empty->m_ValueArray.Get(), nullptr);
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(FindValueIndex(empty, 0), -1);
    ValueArrayConstant* constant = CreateValueArrayConstant(kIntValueType, 3, allocator);
    EXPECT_EQ(constant->m_ValueArray[2].m_Index, 2u);
    EXPECT_EQ(constant->m_ValueArray[2].m_Type, kIntValueType);
    constant->m_ValueArray[1].m_ID = 9;
    constant->m_ValueArray[2].m_ID = 9;
    EXPECT_EQ(FindValueIndex(constant, 9), 1);
    ValueArrayConstant* clone = CloneValueArrayConstant(constant->m_ValueArray.Get(), 3, allocator);
    EXPECT_EQ(FindValueIndex(clone, 9), 1);
    DestroyValueArrayConstant(clone, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
    EXPECT_EQ(allocator.deallocations, 2);
}

TEST(ValueArrayConstantTest, WellKnownIdsAreTheCrcOfTheirNames)
{
    EXPECT_EQ(GetWellKnownValueId(kGravityWeightValueIndex), Crc("GravityWeight"));
    EXPECT_EQ(GetWellKnownValueId(0), Crc("T"));
    EXPECT_EQ(GetWellKnownValueId(102), Crc("DynamicCurve"));
    EXPECT_EQ(GetWellKnownValueId(103), 0u);
}

TEST_F(ValueFixture, NewValueArrayIsOneBlockWithItsInitialValues)
{
    const int before = allocator.allocations;
    ValueArray* values = Values();
    EXPECT_EQ(allocator.allocations, before + 1);
    EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].x, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].w, 0.0f);
    EXPECT_EQ(values->m_BoolCount, 0u);
    EXPECT_EQ(values->m_BoolValues.Get(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values->m_PositionValues.Get()) % 16, 0u);
}

TEST_F(ValueFixture, MixerIntegersGoToTheHeaviestInputAndTiesToTheFirst)
{
    struct Case
    {
        float first, second;
        std::int32_t expected;
    };
    for (const Case& c : {Case{0.3f, 0.7f, 2}, Case{0.5f, 0.5f, 1}})
    {
        ValueArray* output = Values();
        ValueWeightArray* weights = CreateValueWeightArray(*constant, allocator);
        ValuePresenceMask* written = Mask(0);
        ValuePresenceMask* present = Mask(1);
        ValueArray* a = Values();
        ValueArray* b = Values();
        a->m_IntValues[0] = 1;
        b->m_IntValues[0] = 2;
        AccumulateValues(*output, *weights, *written, *a, *present, c.first);
        AccumulateValues(*output, *weights, *written, *b, *present, c.second);
        EXPECT_EQ(output->m_IntValues[0], c.expected) << c.first << " " << c.second;
    }
}

TEST_F(ValueFixture, AbsentInputLeavesTheValueItsWeightAndItsFlag)
{
    ValueArray* output = Values();
    output->m_FloatValues[0] = 3.0f;
    ValueWeightArray* weights = CreateValueWeightArray(*constant, allocator);
    FillValueWeightArray(*weights, 0.25f);
    ValuePresenceMask* written = Mask(0);
    ValuePresenceMask* absent = Mask(0);
    ValueArray* input = Values();
    input->m_FloatValues[0] = 9.0f;
    AccumulateValues(*output, *weights, *written, *input, *absent, 1.0f);
    EXPECT_EQ(output->m_FloatValues[0], 3.0f);
    EXPECT_EQ(weights->m_FloatValues[0], 0.25f);
    EXPECT_EQ(written->m_FloatValues[0], 0);
}

TEST_F(ValueFixture, OppositeHemispheresAccumulateToTheSameRotation)
{
    ValueArray* output = Values();
    ValueWeightArray* weights = CreateValueWeightArray(*constant, allocator);
    ValuePresenceMask* written = Mask(0);
    ValuePresenceMask* present = Mask(1);
    ValueArray* a = Values();
    ValueArray* b = Values();
    const float4 q{0.0f, 0.6f, 0.0f, 0.8f};
    a->m_QuaternionValues[0] = q;
    b->m_QuaternionValues[0] = -1.0f * q;
    AccumulateValues(*output, *weights, *written, *a, *present, 0.5f);
    AccumulateValues(*output, *weights, *written, *b, *present, 0.5f);
    FinishValueBlend(*output, *written, *weights, nullptr);
    EXPECT_NEAR(output->m_QuaternionValues[0].y, 0.6f, 1e-6f);
    EXPECT_NEAR(output->m_QuaternionValues[0].w, 0.8f, 1e-6f);
}

TEST_F(ValueFixture, FinishCompletesLightValuesWithTheDefaults)
{
    ValueArray* output = Values();
    ValueWeightArray* weights = CreateValueWeightArray(*constant, allocator);
    ValuePresenceMask* written = Mask(0);
    ValuePresenceMask* present = Mask(1);
    ValueArray* input = Values();
    input->m_PositionValues[0] = {1.0f, 2.0f, 0.0f, 0.0f};
    ValueArray* defaults = Values();
    defaults->m_PositionValues[0] = {4.0f, 0.0f, 0.0f, 0.0f};
    AccumulateValues(*output, *weights, *written, *input, *present, 0.25f);
    FinishValueBlend(*output, *written, *weights, defaults);
    EXPECT_FLOAT_EQ(output->m_PositionValues[0].x, 0.25f * 1.0f + 0.75f * 4.0f);
    EXPECT_FLOAT_EQ(output->m_PositionValues[0].y, 0.5f);
}

TEST_F(ValueFixture, LayerIntegersNeedMoreThanHalfAndFullLayersCopyRotations)
{
    ValueArray* defaults = Values();
    ValueArray* layer = Values();
    layer->m_IntValues[0] = 5;
    const float4 unnormalized{0.0f, 0.0f, 2.0f, 0.0f};
    layer->m_QuaternionValues[0] = unnormalized;
    ValuePresenceMask* present = Mask(1);
    for (float w : {0.5f, 0.51f, 1.0f})
    {
        ValueArray* output = Values();
        output->m_IntValues[0] = 3;
        ValuePresenceMask* unwritten = Mask(0);
        BlendValueLayer(*defaults, *layer, *present, false, *output, *unwritten, w);
        EXPECT_EQ(output->m_IntValues[0], w > 0.5f ? 5 : 3) << w;
        EXPECT_EQ(unwritten->m_IntValues[0], 0);
        if (w == 1.0f)
        {
            EXPECT_EQ(output->m_QuaternionValues[0].z, 2.0f);
        }
    }
}

TEST_F(ValueFixture, MappedCopiesSkipUnmappedEntriesAndOtherKinds)
{
    ValueArray* source = Values();
    source->m_FloatValues[0] = 7.0f;
    source->m_IntValues[0] = 4;
    ValueArrayConstant* other = CreateValueArrayConstant(kFloatValueType, 2, allocator);
    other->m_ValueArray[1] = {0, kFloatValueType, 1};
    ValueArray* destination = CreateValueArray(*other, allocator);
    // Entry 0 maps the source's integer (another kind), entry 1 the source's float.
    const std::int32_t fromMap[] = {4, 3};
    CopyValuesFromMapped(*constant, *source, *other, *destination, fromMap);
    EXPECT_EQ(destination->m_FloatValues[0], 0.0f);
    EXPECT_EQ(destination->m_FloatValues[1], 7.0f);
    source->m_FloatValues[0] = 8.0f;
    const std::int32_t unmapped[] = {-1, -1};
    CopyValuesFromMapped(*constant, *source, *other, *destination, unmapped);
    EXPECT_EQ(destination->m_FloatValues[1], 7.0f);
    // The other direction: one map entry per source entry.
    const std::int32_t toMap[] = {-1, -1, -1, 1, 0};
    CopyValuesToMapped(*constant, *source, *other, *destination, toMap);
    EXPECT_EQ(destination->m_FloatValues[1], 8.0f);
    EXPECT_EQ(destination->m_FloatValues[0], 0.0f);
}

TEST_F(ValueFixture, AdditiveValuesRoundTripThroughTheirReference)
{
    ValueArray* reference = Values();
    reference->m_PositionValues[0] = {1.0f, 1.0f, 1.0f, 0.0f};
    reference->m_QuaternionValues[0] = {0.0f, 0.6f, 0.0f, 0.8f};
    ValueArray* values = Values();
    values->m_PositionValues[0] = {3.0f, 1.0f, 0.0f, 0.0f};
    values->m_QuaternionValues[0] = {0.6f, 0.0f, 0.0f, 0.8f};
    ValuePresenceMask* present = Mask(1);
    SubtractReferenceValues(*reference, *values, *present);
    EXPECT_FLOAT_EQ(values->m_PositionValues[0].x, 2.0f);
    const float4 back = QuatMul(reference->m_QuaternionValues[0], values->m_QuaternionValues[0]);
    EXPECT_NEAR(back.x, 0.6f, 1e-6f);
    EXPECT_NEAR(back.w, 0.8f, 1e-6f);
}
