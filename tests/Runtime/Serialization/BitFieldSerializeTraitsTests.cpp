#include "Runtime/Serialization/BitFieldSerializeTraits.h"

#include "tests/Runtime/Serialization/ValueTypeTransferChecks.h"

#include <gtest/gtest.h>

// Binary data carries no version-1 masks: bit 5 stays alone there.
TEST(BitFieldSerializeTraits, StoredForms)
{
    CheckBinaryTransfers(BitField(0x20), {0x20, 0x00, 0x00, 0x00},
                         "Holder Base (BitField v v2 (unsigned int m_Bits))");
    CheckJsonTransfers(BitField(0xFFFF0020),
                       R"({"v":{"serializedVersion":"2","m_Bits":4294901792}})");
    CheckJsonTransfers(BitField(0x20), R"({"v":{"serializedVersion":"2","m_Bits":32}})");
}

TEST(BitFieldSerializeTraits, VersionOneMasksWithBitFiveGainTheUpperBits)
{
    struct Case
    {
        const char* json;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {R"({"v":{"m_Bits":32}})", 0xFFFF0020u},
        {R"({"v":{"serializedVersion":"1","m_Bits":33}})", 0xFFFF0021u},
        {R"({"v":{"m_Bits":1}})", 1u},
        {R"({"v":{"m_Bits":65535}})", 0xFFFFFFFFu},
        {R"({"v":{"serializedVersion":"2","m_Bits":32}})", 32u},
        {R"({"v":{"serializedVersion":"3","m_Bits":32}})", 32u},
        // A missing mask keeps the value it had, even one with bit 5 set.
        {R"({"v":{}})", 0x60u},
        {R"({"v":{"serializedVersion":"1"}})", 0x60u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadValueJson(c.json, BitField(0x60)).m_Bits, c.expected) << c.json;
}
