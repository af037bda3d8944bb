#include "Runtime/Textures/Procedural/SubstanceInput.h"

#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Textures/Procedural/SubstanceInputTransfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
SubstanceInput Input(std::int32_t internalType, bool clamp, float minimum, float maximum)
{
    SubstanceInput input;
    input.internalType = internalType;
    input.minimum = minimum;
    input.maximum = maximum;
    input.flags = clamp ? kSubstanceInputClamp : 0u;
    return input;
}

dynamic_array<std::uint8_t> Write(SubstanceInput& input)
{
    dynamic_array<std::uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    transfer.Transfer(input, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

SubstanceInput Read(dynamic_array<std::uint8_t>& bytes)
{
    SubstanceInput input;
    MemoryCacheReader reader(bytes);
    StreamReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    transfer.Transfer(input, "Base");
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    return input;
}

float Normalized(const SubstanceInput& input, float value)
{
    float values[4] = {value, 0, 0, 0};
    NormalizeSubstanceInputValue(input, values);
    return values[0];
}

TEST(SubstanceInput, ValuesAreRoundedClampedOrChosenAmongTheEnumeration)
{
    struct Case
    {
        SubstanceInput input;
        float given;
        float stored;
    };
    SubstanceInput enumeration = Input(4, false, 0, 0);
    enumeration.type = SubstanceInput::kTypeEnum;
    enumeration.enumValues.resize(2);
    enumeration.enumValues[0].value = 2;
    enumeration.enumValues[1].value = 5;
    const Case cases[] = {
        {Input(4, true, 0, 10), 10.6f, 10.0f},  {Input(4, true, 0, 10), -3.0f, 0.0f},
        {Input(4, false, 0, 10), 2.5f, 3.0f},   {Input(4, false, 0, 10), -2.5f, -2.0f},
        {Input(4, false, 0, 10), -1.7f, -1.0f}, {Input(0, true, 0, 1), 1.5f, 1.0f},
        {Input(0, true, 0, 1), -0.5f, 0.0f},    {Input(0, false, 0, 1), 1.5f, 1.5f},
        {enumeration, 3.0f, 2.0f},              {enumeration, 5.9f, 5.9f},
        {Input(4, false, 0, 0), 3.0e38f, 2147483648.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Normalized(c.input, c.given), c.stored) << c.given;
    // Only the kind's components change.
    float values[4] = {0.4f, 1.6f, 2.5f, 7.7f};
    NormalizeSubstanceInputValue(Input(8, false, 0, 0), values);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], 2.5f);
    EXPECT_EQ(SubstanceComponentCount(5), 0);
    EXPECT_EQ(SubstanceComponentCount(11), 0);
}

TEST(SubstanceInput, ReadInputsArePushedAtTheNextGenerationAndAlteredOutputsCollapse)
{
    SubstanceInput input;
    input.name.Assign("$time");
    input.flags = 0x13;
    input.alteredTexturesUID = {7, 3};
    input.enumValues.resize(1);
    input.enumValues[0].text.Assign("One");
    dynamic_array<std::uint8_t> bytes = Write(input);
    // The stored list is ascending: count 2, then 3, 7. Duplicates collapse when read.
    const SubstanceInput read = Read(bytes);
    EXPECT_EQ(read.flags, 0x1Bu);
    EXPECT_EQ(read.alteredTexturesUID, (std::set<std::uint32_t>{3, 7}));
    EXPECT_STREQ(read.name.c_str(), "$time");
    ASSERT_EQ(read.enumValues.size(), 1u);
    EXPECT_STREQ(read.enumValues[0].text.c_str(), "One");

    SubstanceInput hinted;
    hinted.flags = kSubstanceInputHintRequested;
    dynamic_array<std::uint8_t> more = Write(hinted);
    const SubstanceInput back = Read(more);
    EXPECT_EQ(back.flags, kSubstanceInputPushPending);
}
} // namespace
