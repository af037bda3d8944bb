#include "Runtime/Storage/Archive/Compression/Lz4Compressor.h"

#include "Runtime/Storage/Archive/Compression/Lz4Decompressor.h"
#include "tests/Runtime/Storage/Archive/ArchiveTestBytes.h"

#include <gtest/gtest.h>

namespace
{
TEST(Lz4Compressor, MaxCompressedSizeFollowsTheLz4BoundAndRefusesHugeInputs)
{
    Lz4Compressor compressor;
    EXPECT_EQ(compressor.GetMaxCompressedSize(0), 16u);
    EXPECT_EQ(compressor.GetMaxCompressedSize(255), 272u);
    EXPECT_EQ(compressor.GetMaxCompressedSize(0x7e000000), 0x7e000000u + 0x7e000000u / 255 + 16);
    EXPECT_EQ(compressor.GetMaxCompressedSize(0x7e000001), 0u);
}

TEST(Lz4Compressor, RoundTripsThroughTheDecompressor)
{
    Lz4Compressor compressor;
    Lz4Decompressor decompressor;
    const Bytes input = PatternBytes(100000);
    Bytes compressed(compressor.GetMaxCompressedSize(input.size()));
    size_t compressedSize = compressed.size();
    ASSERT_TRUE(
        compressor.Compress(input.data(), input.size(), compressed.data(), &compressedSize, 5));
    EXPECT_LT(compressedSize, input.size());

    Bytes output(input.size());
    size_t sourceSize = compressedSize;
    size_t outputSize = output.size();
    ASSERT_TRUE(
        decompressor.Decompress(compressed.data(), &sourceSize, output.data(), &outputSize));
    EXPECT_EQ(outputSize, input.size());
    EXPECT_EQ(output, input);
}

TEST(Lz4Compressor, FailsWhenTheOutputDoesNotFitOrSizesAreTooLarge)
{
    Lz4Compressor compressor;
    const Bytes input = RandomBytes(4096);
    Bytes output(4096);
    size_t capacity = 100;
    EXPECT_FALSE(compressor.Compress(input.data(), input.size(), output.data(), &capacity, 0));
    EXPECT_EQ(capacity, 100u);
    size_t huge = 0x7fffffff;
    EXPECT_FALSE(compressor.Compress(input.data(), input.size(), output.data(), &huge, 0));
    capacity = output.size();
    EXPECT_FALSE(compressor.Compress(input.data(), 0x7fffffff, output.data(), &capacity, 0));
}

TEST(Lz4Compressor, HasNoStreamOperations)
{
    Lz4Compressor compressor;
    void* state = nullptr;
    EXPECT_FALSE(compressor.CreateStreamState(&state, 5));
    size_t in = 0, out = 0;
    EXPECT_FALSE(compressor.CompressStream(state, nullptr, &in, nullptr, &out, true));
    compressor.DestroyStreamState(state);
}
} // namespace
