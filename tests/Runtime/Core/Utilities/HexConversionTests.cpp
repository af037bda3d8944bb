#include "Runtime/Core/Utilities/HexConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
TEST(HexConversion, BytesToLowerCaseHexHighNibbleFirst)
{
    const uint8_t bytes[] = {0x00, 0x0a, 0xf0, 0xff};
    char hex[8];
    BytesToHex(bytes, 4, hex);
    EXPECT_EQ(std::string(hex, 8), "000af0ff");
}

TEST(HexConversion, HexToBytesAcceptsEitherCase)
{
    uint8_t bytes[3] = {};
    HexToBytes("0A0aFf", 3, bytes);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 10);
    EXPECT_EQ(bytes[2], 255);
}

TEST(HexConversion, RoundTripsEveryByte)
{
    uint8_t bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    char hex[512];
    BytesToHex(bytes, 256, hex);
    uint8_t back[256];
    HexToBytes(hex, 256, back);
    EXPECT_EQ(std::memcmp(bytes, back, 256), 0);
}
} // namespace
