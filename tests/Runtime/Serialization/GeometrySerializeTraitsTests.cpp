#include "Runtime/Serialization/GeometrySerializeTraits.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/ColorRGBA32SerializeTraits.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
struct ColourHolder
{
    ColorRGBA32 m_Colour;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Colour, "m_Colour");
    }
};
} // namespace

TEST(GeometrySerializeTraits, BoxAndPackedColourInJson)
{
    AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f));
    ColorRGBA32 colour(255, 128, 0, 7);
    JsonWriteTransfer writer(0);
    writer.Transfer(box, "box");
    writer.Transfer(colour, "colour");
    basic_string text;
    writer.OutputToString(text, 0);
    EXPECT_STREQ(text.c_str(), R"({"box":{"m_Center":{"x":1.0,"y":2.0,"z":3.0},)"
                               R"("m_Extent":{"x":0.5,"y":0.5,"z":0.5}},)"
                               R"("colour":{"r":255,"g":128,"b":0,"a":7}})");

    AABB readBox;
    ColorRGBA32 readColour;
    JsonReadTransfer reader(text.c_str(), 0, kMemTempAlloc);
    reader.Transfer(readBox, "box");
    reader.Transfer(readColour, "colour");
    EXPECT_TRUE(readBox == box);
    EXPECT_EQ(readColour, colour);
}

TEST(GeometrySerializeTraits, MatrixMembersAreRowAndColumn)
{
    Matrix4x4f matrix;
    JsonReadTransfer reader(R"({"m":{"e01":5,"e30":6}})", 0, kMemTempAlloc);
    reader.Transfer(matrix, "m");
    EXPECT_EQ(matrix.m_Data[4], 5.0f);
    EXPECT_EQ(matrix.m_Data[3], 6.0f);

    Matrix4x4f identity;
    for (int i = 0; i < 4; ++i)
        identity.m_Data[i * 5] = 1.0f;
    JsonWriteTransfer writer(0);
    writer.Transfer(identity, "m");
    basic_string text;
    writer.OutputToString(text, 0);
    Matrix4x4f read;
    JsonReadTransfer back(text.c_str(), 0, kMemTempAlloc);
    back.Transfer(read, "m");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read.m_Data[i], identity.m_Data[i]) << i;
}

TEST(GeometrySerializeTraits, PackedColourKeepsItsByteOrderInBinary)
{
    ColourHolder holder;
    holder.m_Colour = ColorRGBA32(1, 2, 3, 4);
    const ByteVector bytes = WriteToBytes(holder);
    EXPECT_EQ(bytes, (ByteVector{1, 2, 3, 4}));
    for (const bool swapped : {false, true})
    {
        ColourHolder read;
        if (swapped)
            ReadFromBytes<StreamReadSwapTransfer>(bytes, read, kTransferSwapEndianess);
        else
            ReadFromBytes<StreamReadTransfer>(bytes, read);
        EXPECT_EQ(read.m_Colour, ColorRGBA32(1, 2, 3, 4)) << swapped;
    }
}
