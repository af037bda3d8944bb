#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/StringCompressor.h"

#include <gtest/gtest.h>

namespace
{
const StringCompressor& Compressor()
{
    return StringCompressor::Default();
}

std::string EveryByteValue()
{
    std::string text;
    for (int value = 255; value >= 0; --value)
        text += static_cast<char>(value);
    return text;
}
} // namespace

TEST(StringCompressor, EveryByteValueRoundTripsAfterOtherFields)
{
    NetBitStream stream;
    stream.WriteBit(true);
    Compressor().Write(stream, EveryByteValue(), 4096);
    Compressor().Write(stream, "", 4096);
    stream.WriteUInt8(0x5a);

    bool bit = false;
    std::string all = "old", empty = "old";
    uint8_t trailer = 0;
    ASSERT_TRUE(stream.ReadBit(bit));
    ASSERT_TRUE(Compressor().Read(stream, all, 4096));
    ASSERT_TRUE(Compressor().Read(stream, empty, 4096));
    ASSERT_TRUE(stream.ReadUInt8(trailer));
    EXPECT_EQ(all, EveryByteValue());
    EXPECT_EQ(empty, "");
    EXPECT_EQ(trailer, 0x5a);
    EXPECT_EQ(stream.BitsLeft(), 0u);
}

TEST(StringCompressor, CommonTextTakesFewerBitsThanItsBytes)
{
    const std::string text = "Baseball match in the park, 3 innings left";
    NetBitStream stream;
    Compressor().Write(stream, text, 4096);
    EXPECT_LT(stream.BitsWritten(), 16 + text.size() * 6);
    EXPECT_LT(Compressor().CodeLength('e'), Compressor().CodeLength('q'));
    EXPECT_LT(Compressor().CodeLength(' '), Compressor().CodeLength(0x00));
    for (int value = 0; value < 256; ++value)
        EXPECT_LE(Compressor().CodeLength(uint8_t(value)), 32u) << value;
}

TEST(StringCompressor, WritingCutsAtTheLimit)
{
    NetBitStream stream;
    Compressor().Write(stream, "GameTypeNameThatIsMuchTooLongForATable", 8);
    std::string name;
    ASSERT_TRUE(Compressor().Read(stream, name, 8));
    EXPECT_EQ(name, "GameType");
}

TEST(StringCompressor, BadTextsFailWithNothingTaken)
{
    struct Case
    {
        const char* what;
        NetBitStream stream;
        size_t longest;
    };
    NetBitStream tooLong;
    Compressor().Write(tooLong, "nine char", 4096);
    NetBitStream countBeyondBits;
    countBeyondBits.WriteUInt16(40);
    countBeyondBits.WriteUInt16(0xffff);
    NetBitStream truncated;
    Compressor().Write(truncated, "truncated text", 4096);
    truncated.Truncate(truncated.BitsWritten() - 1);
    NetBitStream shortCount;
    shortCount.WriteUInt8(1);
    Case cases[] = {{"count above the limit", tooLong, 8},
                    {"count beyond the bits left", countBeyondBits, 4096},
                    {"last code cut short", truncated, 4096},
                    {"count cut short", shortCount, 4096}};
    for (Case& c : cases)
    {
        std::string text = "kept";
        EXPECT_FALSE(Compressor().Read(c.stream, text, c.longest)) << c.what;
        EXPECT_EQ(text, "kept") << c.what;
        EXPECT_EQ(c.stream.ReadPosition(), 0u) << c.what;
    }
}
