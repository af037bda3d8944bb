#include "Runtime/Serialization/GradientSerializeTraits.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
Gradient ReadGradient(const char* text, Gradient gradient = Gradient())
{
    JsonReadTransfer transfer(text, 0, kMemTempAlloc);
    transfer.Transfer(gradient, "g");
    return gradient;
}

struct GradientHolder
{
    Gradient m_Gradient;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Gradient, "g");
    }
};
} // namespace

TEST(GradientSerializeTraits, VersionOneKeysAreByteColours)
{
    const char* texts[] = {
        R"({"g":{"serializedVersion":"1","key0":{"r":255,"g":0,"b":0,"a":255},"key1":{"r":51}}})",
        R"({"g":{"key0":{"r":255,"g":0,"b":0,"a":255},"key1":{"r":51}}})",
    };
    for (const char* text : texts)
    {
        const Gradient gradient = ReadGradient(text);
        EXPECT_EQ(gradient.m_Keys[0], ColorRGBA(1, 0, 0, 1)) << text;
        // Channels a present key object lacks read as 0.
        EXPECT_EQ(gradient.m_Keys[1], ColorRGBA(0.2f, 0, 0, 0)) << text;
        EXPECT_EQ(gradient.m_Keys[2], Gradient().m_Keys[2]) << "a missing key keeps its value";
    }
}

TEST(GradientSerializeTraits, VersionTwoKeysAreFloatColours)
{
    const Gradient gradient = ReadGradient(
        R"({"g":{"serializedVersion":"2","key0":{"r":0.5,"g":0.25,"b":1,"a":0.75},"m_Mode":1}})");
    EXPECT_EQ(gradient.m_Keys[0], ColorRGBA(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(gradient.m_Mode, 1);
}

TEST(GradientSerializeTraits, TooFewKeysAreRepaired)
{
    Gradient start;
    start.m_ColorTimes[1] = 100;
    start.m_AlphaTimes[1] = 100;
    const Gradient gradient =
        ReadGradient(R"({"g":{"serializedVersion":"2","key0":{"r":0.5,"g":0.25,"b":1,"a":0.75},)"
                     R"("ctime0":9,"atime0":9,"m_NumColorKeys":0,"m_NumAlphaKeys":1}})",
                     start);
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
    EXPECT_EQ(gradient.m_Keys[1], ColorRGBA(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(gradient.m_ColorTimes[0], 0);
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
    EXPECT_EQ(gradient.m_AlphaTimes[0], 0);
    EXPECT_EQ(gradient.m_AlphaTimes[1], 65535);
}

TEST(GradientSerializeTraits, JsonRoundTripWritesVersionTwoFirst)
{
    GradientHolder holder;
    holder.m_Gradient.m_Keys[3] = ColorRGBA(0.25f, 0.5f, 0.75f, 1);
    holder.m_Gradient.m_ColorTimes[3] = 1234;
    holder.m_Gradient.m_AlphaTimes[7] = 4321;
    holder.m_Gradient.m_NumColorKeys = 4;
    holder.m_Gradient.m_Mode = 1;
    JsonWriteTransfer writer(0);
    holder.Transfer(writer);
    basic_string text;
    writer.OutputToString(text, 0);
    EXPECT_EQ(
        std::string(text.c_str()).rfind(R"({"g":{"serializedVersion":"2","key0":{"r":1.0,)", 0),
        0u);

    const Gradient read = ReadGradient(text.c_str(), Gradient());
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(read.m_Keys[i], holder.m_Gradient.m_Keys[i]) << i;
        EXPECT_EQ(read.m_ColorTimes[i], holder.m_Gradient.m_ColorTimes[i]) << i;
        EXPECT_EQ(read.m_AlphaTimes[i], holder.m_Gradient.m_AlphaTimes[i]) << i;
    }
    EXPECT_EQ(read.m_NumColorKeys, 4);
    EXPECT_EQ(read.m_Mode, 1);
}

TEST(GradientSerializeTraits, BinaryLayout)
{
    GradientHolder holder;
    holder.m_Gradient.m_NumColorKeys = 3;
    const ByteVector bytes = WriteToBytes(holder);
    // 8 keys of 16 bytes, 16 times of 2 bytes, the mode, two counts, two bytes of alignment.
    ASSERT_EQ(bytes.size(), 8 * 16 + 16 * 2 + 4 + 2 + 2u);
    EXPECT_EQ(bytes[8 * 16 + 16 * 2 + 4], 3);
    GradientHolder read;
    read.m_Gradient.m_NumColorKeys = 0;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.m_Gradient.m_NumColorKeys, 3);
}
