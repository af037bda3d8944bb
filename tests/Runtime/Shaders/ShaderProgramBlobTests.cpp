#include "Runtime/Shaders/ShaderProgramBlob.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Storage/Archive/Compression/CompressionFactory.h"
#include "Runtime/Storage/Archive/Compression/IDecompressor.h"
#include "tests/Runtime/Shaders/SerializedShaderTestHelpers.h"

#include <gtest/gtest.h>
#include <lz4.h>

namespace
{
dynamic_array<std::uint32_t> Platforms(std::initializer_list<std::uint32_t> ids)
{
    dynamic_array<std::uint32_t> list;
    for (std::uint32_t id : ids)
        list.PushBack(id);
    return list;
}

ByteVector Compress(const ByteVector& bytes)
{
    ByteVector out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))));
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(bytes.data()),
                                          reinterpret_cast<char*>(out.data()),
                                          static_cast<int>(bytes.size()), static_cast<int>(out.size()));
    EXPECT_GT(size, 0);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// A decompressed part with two entries.
ByteVector MakePart()
{
    ByteVector part;
    AppendWord(part, 2);
    AppendWord(part, 20);
    AppendWord(part, 4);
    AppendWord(part, 24);
    AppendWord(part, 8);
    AppendWord(part, 0xAAAAAAAAu);
    AppendWord(part, 0xBBBBBBBBu);
    AppendWord(part, 0xCCCCCCCCu);
    return part;
}
} // namespace

TEST(ShaderProgramBlob, ThePartOfTheRunningPlatformIsChosen)
{
    const struct
    {
        int renderer;
        std::uint32_t expected;
        bool reports;
    } cases[] = {
        {kGfxRendererMetal, 1, false},
        {kGfxRendererOpenGLES3x, 0, false},
        {kGfxRendererOpenGLES20, 0, true},
        {kGfxRendererNull, 0, false},
    };
    for (const auto& c : cases)
    {
        ScopedLogCapture capture;
        EXPECT_EQ(SelectBlobPlatform(Platforms({9, 14}), c.renderer), c.expected) << c.renderer;
        EXPECT_EQ(capture.Contains("Desired shader compiler platform 5 is not available in shader blob"),
                  c.reports)
            << c.renderer;
    }
    EXPECT_EQ(BlobPlatformForRenderer(kGfxRendererOpenGLCore), 15u);
    EXPECT_EQ(BlobPlatformForRenderer(99), kNoBlobPlatform);
}

TEST(ShaderProgramBlob, APartDecodesAndItsEntriesAreFoundInsideIt)
{
    const ByteVector part = MakePart();
    const ByteVector compressed = Compress(part);
    dynamic_array<std::uint8_t> blob;
    blob.PushBack(0x55); // the part starts at offset 1
    for (std::uint8_t b : compressed)
        blob.PushBack(b);
    IDecompressor* decompressor = CreateDecompressor(kBlobCompressionLZ4, kMemTempAlloc);
    dynamic_array<std::uint8_t> decoded;
    EXPECT_TRUE(DecompressBlobPart(*decompressor, blob, decoded, static_cast<std::uint32_t>(part.size()),
                                   static_cast<std::uint32_t>(compressed.size()), 1));
    ASSERT_EQ(ToByteVector(decoded), part);

    const std::uint8_t* entry = nullptr;
    std::size_t length = 0;
    ASSERT_TRUE(FindBlobEntry(decoded.data(), decoded.size(), 1, &entry, &length));
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(entry, decoded.data() + 24);
    EXPECT_FALSE(FindBlobEntry(decoded.data(), decoded.size(), 2, &entry, &length));

    // A part outside the blob leaves the destination as it was.
    EXPECT_FALSE(DecompressBlobPart(*decompressor, blob, decoded, 32,
                                    static_cast<std::uint32_t>(compressed.size()), 2));
    EXPECT_EQ(decoded.size(), part.size());
    EXPECT_FALSE(DecompressBlobPart(*decompressor, blob, decoded, 32, 0, 1));

    // A block announcing more than it holds keeps only what it decoded: the second entry,
    // which lay past the decoded bytes, is gone.
    dynamic_array<std::uint8_t> shortPart;
    const ByteVector truncated = Compress(ByteVector(part.begin(), part.begin() + 26));
    dynamic_array<std::uint8_t> truncatedBlob = ToByteArray(truncated);
    EXPECT_FALSE(DecompressBlobPart(*decompressor, truncatedBlob, shortPart, 32,
                                    static_cast<std::uint32_t>(truncated.size()), 0));
    EXPECT_EQ(shortPart.size(), 26u);
    EXPECT_TRUE(FindBlobEntry(shortPart.data(), shortPart.size(), 0, &entry, &length));
    EXPECT_FALSE(FindBlobEntry(shortPart.data(), shortPart.size(), 1, &entry, &length));
    DeleteDecompressor(decompressor, kMemTempAlloc);
}

TEST(ShaderProgramBlob, EntryTablesPointingPastThePartGiveNoEntry)
{
    ByteVector empty;
    AppendWord(empty, 0);
    const std::uint8_t* entry = nullptr;
    std::size_t length = 0;
    EXPECT_FALSE(FindBlobEntry(empty.data(), empty.size(), 0, &entry, &length));

    ByteVector lying = MakePart();
    lying[0] = 200; // more entries than the table holds
    EXPECT_FALSE(FindBlobEntry(lying.data(), lying.size(), 150, &entry, &length));
    ByteVector overflowing = MakePart();
    overflowing[16] = 0xFF; // the second entry's length runs past the end
    EXPECT_FALSE(FindBlobEntry(overflowing.data(), overflowing.size(), 1, &entry, &length));
    EXPECT_FALSE(FindBlobEntry(lying.data(), 3, 0, &entry, &length));
}
