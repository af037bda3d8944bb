#include "Runtime/Storage/Archive/Compression/Lz4Decompressor.h"

#include "tests/Runtime/Storage/Archive/ArchiveTestBytes.h"

#include <gtest/gtest.h>

namespace
{
TEST(Lz4Decompressor, DecodesABlockAndReportsItsLength)
{
    const Bytes input = PatternBytes(5000);
    const Bytes compressed = Lz4Encode(input);
    Lz4Decompressor decompressor;
    Bytes output(8000);
    size_t sourceSize = compressed.size();
    size_t outputSize = output.size();
    ASSERT_TRUE(
        decompressor.Decompress(compressed.data(), &sourceSize, output.data(), &outputSize));
    ASSERT_EQ(outputSize, input.size());
    EXPECT_TRUE(std::equal(input.begin(), input.end(), output.begin()));
}

TEST(Lz4Decompressor, RefusesCorruptTruncatedOrOversizedInput)
{
    const Bytes input = PatternBytes(5000);
    Bytes compressed = Lz4Encode(input);
    Lz4Decompressor decompressor;
    Bytes output(input.size());

    struct Case
    {
        const char* name;
        size_t sourceSize;
        size_t capacity;
    };
    const Case cases[] = {
        {"truncated", compressed.size() / 2, output.size()},
        {"output too small", compressed.size(), output.size() / 2},
        {"source size beyond the int range", 0x7fffffff, output.size()},
        {"capacity beyond the int range", compressed.size(), 0x7fffffff},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t sourceSize = c.sourceSize;
        size_t capacity = c.capacity;
        EXPECT_FALSE(
            decompressor.Decompress(compressed.data(), &sourceSize, output.data(), &capacity));
    }

    Bytes garbage = RandomBytes(200);
    garbage[0] = 0xff;
    size_t sourceSize = garbage.size();
    size_t capacity = output.size();
    EXPECT_FALSE(decompressor.Decompress(garbage.data(), &sourceSize, output.data(), &capacity));
}

TEST(Lz4Decompressor, HasNoStreamOperations)
{
    Lz4Decompressor decompressor;
    void* state = nullptr;
    EXPECT_FALSE(decompressor.CreateStreamState(&state));
    size_t in = 0, out = 0;
    EXPECT_FALSE(decompressor.DecompressStream(state, nullptr, &in, nullptr, &out, true));
    decompressor.DestroyStreamState(state);
}
} // namespace
