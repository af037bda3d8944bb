#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
constexpr std::uint32_t kPosNormal = (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal);

VertexChannelFormats FormatsWith(int channel, int format, int dimension)
{
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats[channel] = {std::uint8_t(format), std::uint8_t(dimension)};
    return formats;
}

float* FloatAt(VertexData& data, int channel, std::uint32_t vertex)
{
    return reinterpret_cast<float*>(data.GetChannelPointer(channel) +
                                    std::size_t(vertex) * data.GetChannelStride(channel));
}

dynamic_array<std::uint8_t> Write(VertexData& data)
{
    dynamic_array<std::uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    data.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

template <class ReadTransfer>
void Read(VertexData& data, dynamic_array<std::uint8_t>& bytes)
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    if constexpr (std::is_same_v<ReadTransfer, StreamReadTransfer>)
        data.TransferRead(transfer);
    else
        data.TransferReadSwapped(transfer);
    transfer.GetCachedReader().EndRead();
}

// The stored form of a record: mask, count, channel entries, byte count and bytes.
dynamic_array<std::uint8_t> StoredRecord(std::int32_t mask, std::uint32_t count,
                                         const std::uint8_t* entries, int entryCount,
                                         std::uint32_t byteCount)
{
    dynamic_array<std::uint8_t> bytes(kMemTest);
    auto put32 = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.PushBack(std::uint8_t(value >> (8 * i)));
    };
    put32(std::uint32_t(mask));
    put32(count);
    put32(std::uint32_t(entryCount));
    for (int i = 0; i < entryCount * 4; ++i)
        bytes.PushBack(entries[i]);
    put32(byteCount);
    for (std::uint32_t i = 0; i < byteCount; ++i)
        bytes.PushBack(std::uint8_t(i));
    while (bytes.size() % 4 != 0)
        bytes.PushBack(0);
    return bytes;
}
} // namespace

TEST(VertexDataLayoutTest, TangentFollowsTheNormalAndMovesWhenTheNormalGoes)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(2, kPosNormal, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    ASSERT_TRUE(data.Resize(2, 1u << kVertexChannelTangent, 0, kDefaultVertexStreamMasks,
                            kDefaultVertexChannelFormats));
    EXPECT_EQ(data.GetChannel(kVertexChannelTangent).offset, 24);
    EXPECT_EQ(data.GetStream(0).stride, 40);
    for (int i = 0; i < 4; ++i)
        FloatAt(data, kVertexChannelTangent, 1)[i] = float(i + 1);

    ASSERT_TRUE(data.Resize(2, 0, 1u << kVertexChannelNormal, kDefaultVertexStreamMasks,
                            kDefaultVertexChannelFormats));
    EXPECT_EQ(data.GetChannel(kVertexChannelTangent).offset, 12);
    EXPECT_EQ(data.GetStream(0).stride, 28);
    EXPECT_FALSE(data.HasChannel(kVertexChannelNormal));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FloatAt(data, kVertexChannelTangent, 1)[i], float(i + 1));
}

TEST(VertexDataLayoutTest, StreamsStartOnSixteenByteBoundaries)
{
    VertexData data;
    data.ComputeLayout(3, (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0), 0,
                       kSplitVertexStreamMasks, kDefaultVertexChannelFormats);
    EXPECT_EQ(data.GetStream(0).stride, 12);
    EXPECT_EQ(data.GetStream(1).offset, 48u);
    EXPECT_EQ(data.GetDataSize(), 48u + 3 * 8);
    EXPECT_EQ(data.GetVertexSize(), 20u);
}

TEST(VertexDataLayoutTest, GrowingKeepsContentAndZeroFillsNewVertices)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(2, 1u, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    FloatAt(data, 0, 1)[2] = 7.0f;
    ASSERT_TRUE(data.Resize(100, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    EXPECT_EQ(FloatAt(data, 0, 1)[2], 7.0f);
    EXPECT_EQ(FloatAt(data, 0, 99)[0], 0.0f);
    ASSERT_TRUE(data.Resize(0, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    EXPECT_EQ(data.GetData(), nullptr);
    EXPECT_TRUE(data.HasChannel(kVertexChannelPosition));
}

TEST(VertexDataLayoutTest, FillDefaultsMakesColoursOpaqueWhite)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(2, 0x7, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    data.FillDefaults(0, 2, 0x7);
    const std::uint8_t* colour = data.GetChannelPointer(kVertexChannelColor);
    EXPECT_EQ(colour[0], 0xFF);
    EXPECT_EQ(colour[3], 0xFF);
    EXPECT_EQ(FloatAt(data, kVertexChannelNormal, 1)[0], 0.0f);
}

TEST(VertexDataConversionTest, ComponentsConvertBetweenFormats)
{
    struct Case
    {
        int channel;
        int fromFormat, fromDimension;
        int toFormat, toDimension;
        float input[4];
        float expected[4];
    };
    // Inputs are floats written through a Float record; expectations read back as floats.
    const Case cases[] = {
        // A same-format widening of a position gives w = 0 ...
        {kVertexChannelPosition, kVertexFormatFloat, 3, kVertexFormatFloat, 4, {1, 2, 3}, {1, 2, 3, 0}},
        // ... a conversion to another format gives w = 1.
        {kVertexChannelPosition, kVertexFormatFloat, 3, kVertexFormatFloat16, 4, {1, 2, 3}, {1, 2, 3, 1}},
        {kVertexChannelColor, kVertexFormatFloat, 3, kVertexFormatUNorm8, 4, {1.5f, -0.2f, 1}, {1, 0, 1, 0}},
        {kVertexChannelNormal, kVertexFormatFloat, 3, kVertexFormatSNorm8, 3, {-1, 1, 0}, {-1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.toFormat);
        VertexData source;
        ASSERT_TRUE(source.Resize(1, 1u << c.channel, 0, kDefaultVertexStreamMasks,
                                  FormatsWith(c.channel, c.fromFormat, c.fromDimension)));
        std::memcpy(source.GetChannelPointer(c.channel), c.input, std::size_t(c.fromDimension) * 4);
        VertexData converted;
        ASSERT_TRUE(converted.Resize(1, 1u << c.channel, 0, kDefaultVertexStreamMasks,
                                     FormatsWith(c.channel, c.toFormat, c.toDimension)));
        VertexData::CopyChannels(1, 1u << c.channel, source, converted);
        VertexData back;
        ASSERT_TRUE(back.Resize(1, 1u << c.channel, 0, kDefaultVertexStreamMasks,
                                FormatsWith(c.channel, kVertexFormatFloat, c.toDimension)));
        if (c.toFormat == kVertexFormatFloat)
            back = converted;
        else
            VertexData::CopyChannels(1, 1u << c.channel, converted, back);
        for (int i = 0; i < c.toDimension; ++i)
            EXPECT_FLOAT_EQ(FloatAt(back, c.channel, 0)[i], c.expected[i]) << i;
    }
}

TEST(VertexDataConversionTest, ByteEncodingsRoundAsStored)
{
    VertexData source;
    ASSERT_TRUE(source.Resize(1, 1u << kVertexChannelNormal, 0, kDefaultVertexStreamMasks,
                              kDefaultVertexChannelFormats));
    const float input[3] = {-1.0f, 0.5f, 2.0f};
    std::memcpy(source.GetChannelPointer(kVertexChannelNormal), input, sizeof(input));
    VertexData bytes;
    ASSERT_TRUE(bytes.Resize(1, 1u << kVertexChannelNormal, 0, kDefaultVertexStreamMasks,
                             FormatsWith(kVertexChannelNormal, kVertexFormatSNorm8, 3)));
    VertexData::CopyChannels(1, 1u << kVertexChannelNormal, source, bytes);
    const std::int8_t* stored =
        reinterpret_cast<const std::int8_t*>(bytes.GetChannelPointer(kVertexChannelNormal));
    EXPECT_EQ(stored[0], -127);
    EXPECT_EQ(stored[1], 64);
    EXPECT_EQ(stored[2], 127);
}

TEST(VertexDataConversionTest, IntegerChannelsAreNotConverted)
{
    VertexData source;
    ASSERT_TRUE(source.Resize(1, 1u << kVertexChannelTexCoord0, 0, kDefaultVertexStreamMasks,
                              FormatsWith(kVertexChannelTexCoord0, kVertexFormatInt32, 2)));
    source.GetChannelPointer(kVertexChannelTexCoord0)[0] = 9;
    VertexData destination;
    ASSERT_TRUE(destination.Resize(1, 1u << kVertexChannelTexCoord0, 0, kDefaultVertexStreamMasks,
                                   kDefaultVertexChannelFormats));
    ScopedLogCapture capture;
    VertexData::CopyChannels(1, 1u << kVertexChannelTexCoord0, source, destination);
    EXPECT_TRUE(capture.Contains("Unsupported conversion of vertex formats"));
    EXPECT_EQ(FloatAt(destination, kVertexChannelTexCoord0, 0)[0], 0.0f);
}

TEST(VertexDataConversionTest, CopyFromKeepsOnlyTheMaskedChannels)
{
    VertexData source;
    ASSERT_TRUE(source.Resize(3, 0x8B, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    FloatAt(source, kVertexChannelTexCoord0, 2)[1] = 5.0f;
    VertexData copy(source, 1u << kVertexChannelTexCoord0);
    EXPECT_EQ(copy.GetChannelMask(), 1u << kVertexChannelTexCoord0);
    EXPECT_EQ(copy.GetStream(0).stride, 8);
    EXPECT_EQ(FloatAt(copy, kVertexChannelTexCoord0, 2)[1], 5.0f);
}

TEST(VertexDataStoredFormTest, RecordsReadBackEqualInBothByteOrders)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(3, 0x8D, 0, kSplitVertexStreamMasks,
                            FormatsWith(kVertexChannelTangent, kVertexFormatFloat16, 4)));
    for (std::uint64_t i = 0; i < data.GetDataSize(); ++i)
        data.GetData()[i] = std::uint8_t(i * 7 + 3);
    dynamic_array<std::uint8_t> bytes = Write(data);

    VertexData copy;
    Read<StreamReadTransfer>(copy, bytes);
    EXPECT_EQ(copy.GetChannelMask(), 0x8Du);
    EXPECT_EQ(copy.GetStreamMasks(), data.GetStreamMasks());
    ASSERT_EQ(copy.GetDataSize(), data.GetDataSize());
    EXPECT_EQ(std::memcmp(copy.GetData(), data.GetData(), data.GetDataSize()), 0);

    // Opposite-endian data: the fixed fields swapped, the components swapped by SwapBytes.
    VertexData swapped(data);
    swapped.SwapBytes();
    dynamic_array<std::uint8_t> other = Write(swapped);
    for (std::size_t at : {std::size_t(0), std::size_t(4), std::size_t(8)})
        std::reverse(other.data() + at, other.data() + at + 4);
    const std::size_t countAt = 12 + 8 * 4;
    std::reverse(other.data() + countAt, other.data() + countAt + 4);
    VertexData fromOther;
    Read<StreamReadSwapTransfer>(fromOther, other);
    fromOther.SwapBytes();
    ASSERT_EQ(fromOther.GetDataSize(), data.GetDataSize());
    EXPECT_EQ(std::memcmp(fromOther.GetData(), data.GetData(), data.GetDataSize()), 0);
}

TEST(VertexDataStoredFormTest, OlderChannelTablesAreRenumbered)
{
    // Six entries: position, normal, colour (UNorm8 x 1), uv0, uv1, tangent.
    const std::uint8_t six[] = {0, 0, 0, 3, 0, 12, 0, 3, 0, 24, 2, 1,
                                0, 28, 0, 2, 0, 36, 0, 2, 0, 44, 0, 4};
    dynamic_array<std::uint8_t> bytes = StoredRecord(0, 1, six, 6, 64);
    VertexData data;
    Read<StreamReadTransfer>(data, bytes);
    EXPECT_EQ(data.GetChannel(kVertexChannelColor).dimension, 4);
    EXPECT_TRUE(data.HasChannel(kVertexChannelTangent));
    EXPECT_FALSE(data.HasChannel(kVertexChannelTexCoord2));

    dynamic_array<std::uint8_t> oldest = StoredRecord(0x23, 2, nullptr, 0, 80);
    VertexData old;
    Read<StreamReadTransfer>(old, oldest);
    EXPECT_EQ(old.GetChannelMask(), 0x83u);
    EXPECT_EQ(old.GetStream(0).channelMask, 0x83u);
    EXPECT_EQ(old.GetChannel(kVertexChannelTangent).offset, 24);
}

TEST(VertexDataStoredFormTest, BadStoredRecordsAreRefused)
{
    {
        ScopedLogCapture capture;
        const std::uint8_t three[12] = {};
        dynamic_array<std::uint8_t> bytes = StoredRecord(0x3, 1, three, 3, 8);
        VertexData data;
        Read<StreamReadTransfer>(data, bytes);
        EXPECT_TRUE(capture.Contains("Unknown shader channel count"));
        EXPECT_EQ(data.GetChannelMask(), 0u);
        EXPECT_EQ(data.GetDataSize(), 8u);
    }
    {
        // A layout of 1000 vertices over 24 bytes keeps its channels and no vertices.
        const std::uint8_t eight[32] = {0, 0, 0, 3};
        dynamic_array<std::uint8_t> bytes = StoredRecord(0x1, 1000, eight, 8, 24);
        VertexData data;
        Read<StreamReadTransfer>(data, bytes);
        EXPECT_EQ(data.GetVertexCount(), 0u);
        EXPECT_TRUE(data.HasChannel(kVertexChannelPosition));
    }
    {
        // A stream number beyond the last stream drops the channel.
        const std::uint8_t eight[32] = {0, 0, 0, 3, 9, 0, 0, 3};
        dynamic_array<std::uint8_t> bytes = StoredRecord(0x3, 1, eight, 8, 12);
        VertexData data;
        Read<StreamReadTransfer>(data, bytes);
        EXPECT_EQ(data.GetChannelMask(), 0x1u);
    }
}

TEST(VertexDataStoredFormTest, RecordsWithoutABlockWriteNoBytes)
{
    VertexData data;
    data.ComputeLayout(4, 1u, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    dynamic_array<std::uint8_t> bytes = Write(data);
    ASSERT_EQ(bytes.size(), 12u + 32u + 4u);
    std::uint32_t count = 1;
    std::memcpy(&count, bytes.data() + 44, 4);
    EXPECT_EQ(count, 0u);
}
