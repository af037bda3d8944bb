#include "Runtime/Storage/Archive/Compression/LzmaDecompressor.h"

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "tests/Runtime/Storage/Archive/ArchiveTestBytes.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace
{
class LzmaDecompressorTest : public ::testing::Test
{
protected:
    void TearDown() override { m_Decompressor.DestroyStreamState(m_State); }

    // Streams the block through one state in pieces of the given size, collecting the output.
    bool StreamInPieces(const Bytes& block, size_t pieceSize, size_t outputPieceSize, Bytes& output)
    {
        if (!m_Decompressor.CreateStreamState(&m_State))
            return false;
        size_t position = 0;
        Bytes window(outputPieceSize);
        for (int guard = 0; guard < 1000000; ++guard)
        {
            size_t sourceSize = std::min(pieceSize, block.size() - position);
            size_t produced = window.size();
            if (!m_Decompressor.DecompressStream(m_State, block.data() + position, &sourceSize,
                                                 window.data(), &produced, false))
                return false;
            position += sourceSize;
            output.insert(output.end(), window.begin(), window.begin() + produced);
            if (sourceSize == 0 && produced == 0)
                return true;
        }
        return false;
    }

    LzmaDecompressor m_Decompressor;
    void* m_State = nullptr;
};

TEST_F(LzmaDecompressorTest, DecodesAWholeBlockWithAndWithoutEndMark)
{
    const Bytes input = PatternBytes(70000);
    for (bool endMark : {false, true})
    {
        SCOPED_TRACE(endMark);
        const Bytes block = LzmaEncode(input, endMark);
        Bytes output(input.size());
        size_t sourceSize = block.size();
        size_t outputSize = output.size();
        ASSERT_TRUE(
            m_Decompressor.DecompressMemory(block.data(), &sourceSize, output.data(), &outputSize));
        EXPECT_EQ(outputSize, input.size());
        EXPECT_EQ(output, input);
        EXPECT_LE(sourceSize, block.size());
        EXPECT_GT(sourceSize, LzmaDecompressor::kPropertiesSize);
    }
}

TEST_F(LzmaDecompressorTest, StopsWhenTheOutputIsFull)
{
    const Bytes input = PatternBytes(70000);
    const Bytes block = LzmaEncode(input);
    Bytes output(1000);
    size_t sourceSize = block.size();
    size_t outputSize = output.size();
    ASSERT_TRUE(m_Decompressor.Decompress(block.data(), &sourceSize, output.data(), &outputSize));
    EXPECT_EQ(outputSize, 1000u);
    EXPECT_TRUE(std::equal(output.begin(), output.end(), input.begin()));
}

TEST_F(LzmaDecompressorTest, RefusesBadPropertiesAndCorruptDataLeavingSizesUnchanged)
{
    const Bytes input = PatternBytes(20000);
    const Bytes good = LzmaEncode(input);
    Bytes badProperties = good;
    badProperties[0] = 225; // lc/lp/pb out of range
    Bytes hugeDictionary = good;
    hugeDictionary[1] = hugeDictionary[2] = hugeDictionary[3] = hugeDictionary[4] = 0xff;
    Bytes corrupt = good;
    for (size_t i = 5; i < corrupt.size(); ++i)
        corrupt[i] ^= 0x5a;
    const Bytes tooShort(good.begin(), good.begin() + 4);

    struct Case
    {
        const char* name;
        const Bytes* block;
    };
    for (const Case& c :
         {Case{"bad properties", &badProperties}, Case{"huge dictionary", &hugeDictionary},
          Case{"corrupt data", &corrupt}, Case{"fewer than five bytes", &tooShort}})
    {
        SCOPED_TRACE(c.name);
        Bytes output(input.size());
        size_t sourceSize = c.block->size();
        size_t outputSize = output.size();
        EXPECT_FALSE(m_Decompressor.DecompressMemory(c.block->data(), &sourceSize, output.data(),
                                                     &outputSize));
        EXPECT_EQ(sourceSize, c.block->size());
        EXPECT_EQ(outputSize, output.size());
    }
}

TEST_F(LzmaDecompressorTest, StreamsInSmallPiecesOnceThePropertiesArePassed)
{
    const Bytes input = PatternBytes(150000);
    const Bytes block = LzmaEncode(input);
    struct Case
    {
        size_t inputPiece;
        size_t outputPiece;
    };
    for (const Case& c : {Case{5, 65536}, Case{7, 1}, Case{4096, 333}, Case{block.size(), 65536}})
    {
        SCOPED_TRACE(c.inputPiece);
        SCOPED_TRACE(c.outputPiece);
        Bytes output;
        ASSERT_TRUE(StreamInPieces(block, c.inputPiece, c.outputPiece, output));
        EXPECT_EQ(output, input);
    }
}

// The properties bytes ask for a 128 MiB dictionary, which is within the accepted limit. A
// stream told its output size needs no more than the output, so it decodes without holding
// anything near that much memory.
TEST_F(LzmaDecompressorTest, KnownOutputSizeCutsTheDictionaryDown)
{
    const Bytes input = PatternBytes(20000);
    Bytes block = LzmaEncode(input);
    const uint32_t claimed = 1u << 27;
    static_assert(claimed <= LzmaDecompressor::kMaxDictionarySize);
    for (int i = 0; i < 4; ++i)
        block[1 + i] = static_cast<uint8_t>(claimed >> (8 * i));

    const BaseAllocator* allocator = AllocatorRegistryInstance().AllocatorForLabel(kMemFile);
    ASSERT_NE(allocator, nullptr);
    const std::uint64_t before = allocator->BytesInUse();
    ASSERT_TRUE(m_Decompressor.CreateStreamState(&m_State));
    m_Decompressor.SetStreamOutputSize(m_State, input.size());
    Bytes output(input.size());
    size_t sourceSize = block.size();
    size_t produced = output.size();
    ASSERT_TRUE(m_Decompressor.DecompressStream(m_State, block.data(), &sourceSize, output.data(),
                                                &produced, true));
    EXPECT_EQ(output, input);
    EXPECT_LT(allocator->BytesInUse() - before, std::uint64_t{1} << 20);
}

TEST_F(LzmaDecompressorTest, FirstStreamCallNeedsThePropertiesBytes)
{
    const Bytes block = LzmaEncode(PatternBytes(1000));
    ASSERT_TRUE(m_Decompressor.CreateStreamState(&m_State));
    Bytes output(1000);
    size_t sourceSize = 1;
    size_t outputSize = output.size();
    EXPECT_FALSE(m_Decompressor.DecompressStream(m_State, block.data(), &sourceSize, output.data(),
                                                 &outputSize, false));
    EXPECT_EQ(sourceSize, 1u);
    EXPECT_FALSE(m_Decompressor.DecompressStream(nullptr, block.data(), &sourceSize, output.data(),
                                                 &outputSize, false));
}

TEST_F(LzmaDecompressorTest, ZeroOutputStillReadsTheHeader)
{
    const Bytes input = PatternBytes(1000);
    const Bytes block = LzmaEncode(input);
    ASSERT_TRUE(m_Decompressor.CreateStreamState(&m_State));
    size_t sourceSize = block.size();
    size_t outputSize = 0;
    ASSERT_TRUE(m_Decompressor.DecompressStream(m_State, block.data(), &sourceSize, nullptr,
                                                &outputSize, false));
    EXPECT_EQ(sourceSize, 5u);
    EXPECT_EQ(outputSize, 0u);

    // The rest of the stream continues on the same state.
    Bytes output(input.size());
    sourceSize = block.size() - 5;
    outputSize = output.size();
    ASSERT_TRUE(m_Decompressor.DecompressStream(m_State, block.data() + 5, &sourceSize,
                                                output.data(), &outputSize, true));
    EXPECT_EQ(output, input);
}

TEST_F(LzmaDecompressorTest, StopsEarlyWhenInputRunsOutAndResetsForANewStream)
{
    const Bytes input = PatternBytes(50000);
    const Bytes block = LzmaEncode(input);
    ASSERT_TRUE(m_Decompressor.CreateStreamState(&m_State));
    Bytes output(input.size());
    size_t sourceSize = block.size() / 2;
    size_t outputSize = output.size();
    ASSERT_TRUE(m_Decompressor.DecompressStream(m_State, block.data(), &sourceSize, output.data(),
                                                &outputSize, false));
    EXPECT_EQ(sourceSize, block.size() / 2);
    EXPECT_LT(outputSize, input.size());
    EXPECT_TRUE(std::equal(output.begin(), output.begin() + outputSize, input.begin()));

    // Resetting the same state starts a new stream that needs the properties again.
    void* before = m_State;
    ASSERT_TRUE(m_Decompressor.CreateStreamState(&m_State));
    EXPECT_EQ(m_State, before);
    sourceSize = block.size();
    outputSize = output.size();
    ASSERT_TRUE(m_Decompressor.DecompressStream(m_State, block.data(), &sourceSize, output.data(),
                                                &outputSize, true));
    EXPECT_EQ(outputSize, input.size());
    EXPECT_EQ(output, input);
}
} // namespace
