#include "Runtime/GfxDevice/Services/SharedTextureData.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <sys/sysinfo.h>

#include <algorithm>

#ifdef __SANITIZE_ADDRESS__
// A refused allocation returns null to the engine's heap, which reports it or hands it to a
// caller that accepts failure, instead of ending the process.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace
{
TEST(SharedTextureData, AllocatedDataIsFilledWithTheMarkerByte)
{
    auto* data = SharedTextureData::Create(kMemTexture, 5, 5, kTexFormatRGBA32, 100, 2, 1, true, true);
    ASSERT_EQ(data->DataSize(), 204u);
    EXPECT_TRUE(std::all_of(data->Data(), data->Data() + 204, [](std::uint8_t b) { return b == 205; }));
    EXPECT_EQ(data->RefCount(), 1);
    data->Retain();
    data->Release();
    EXPECT_EQ(data->RefCount(), 1);
    data->Release();

    auto* compressed =
        SharedTextureData::Create(kMemTexture, 8, 8, kTexFormatDXT1, 32, 1, 1, false, true);
    EXPECT_EQ(compressed->DataSize(), 32u);
    compressed->Release();
    auto* empty = SharedTextureData::Create(kMemTexture, 8, 8, kTexFormatRGBA32, 256, 1, 1, true, false);
    EXPECT_EQ(empty->DataSize(), 0u);
    empty->Release();
}

// Bytes beyond what this machine could ever commit (memory and swap, twice over), or 0 when
// that is past the largest size a record may hold. Only the sanitized build's C library heap
// commits what it maps; the engine's usual heap reserves without committing.
std::int64_t UncommittableBytes()
{
#ifndef __SANITIZE_ADDRESS__
    return 0;
#endif
    struct sysinfo info{};
    if (sysinfo(&info) != 0)
        return 0;
    const std::int64_t total =
        (std::int64_t(info.totalram) + std::int64_t(info.totalswap)) * info.mem_unit;
    const std::int64_t wanted = total * 2;
    return wanted < (std::int64_t(1) << 39) ? (std::int64_t(1) << 39) : 0;
}

TEST(SharedTextureData, PixelsThatCannotBeAllocatedGiveNoRecordAndNoReport)
{
    const std::int64_t uncommittable = UncommittableBytes();
    const struct
    {
        const char* name;
        std::int64_t imageSize;
        std::int32_t imageCount;
    } cases[] = {{"beyond any record", std::int64_t(1) << 40, 6},
                 {"refused by the system", uncommittable, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.imageSize == 0)
            continue;
        ScopedLogCapture capture;
        EXPECT_EQ(SharedTextureData::Create(kMemTexture, 8, 8, kTexFormatRGBA32, c.imageSize,
                                            c.imageCount, 1, false, true),
                  nullptr);
        EXPECT_EQ(capture.Count(), 0u);
    }
    // Without pixels the same sizes make a record.
    auto* sizes = SharedTextureData::Create(kMemTexture, 8, 8, kTexFormatRGBA32,
                                            std::int64_t(1) << 40, 6, 1, false, false);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->DataSize(), 0u);
    sizes->Release();
}

TEST(SharedTextureData, MipViewsStopAtOnePixelAndSkipEarlierImagesAndLevels)
{
    // 16 x 4 RGBA32: levels of 256, 64, 16 and 8 bytes, 344 bytes per image.
    auto* data =
        SharedTextureData::Create(kMemTexture, 16, 4, kTexFormatRGBA32, 344, 2, 5, false, true);
    ImageView view;
    ASSERT_TRUE(GetMipImageView(*data, view, 1, 3));
    EXPECT_EQ(view.width, 2);
    EXPECT_EQ(view.height, 1);
    EXPECT_EQ(view.rowBytes, 8);
    EXPECT_EQ(view.data - data->Data(), 344 + 256 + 64 + 16);

    const ImageView byValue = data->GetImageViewByValue(0, 1);
    EXPECT_EQ(byValue.width, 8);
    EXPECT_EQ(byValue.data, data->Data() + 256);
    // Outside the data: image 2 of two, a negative level.
    EXPECT_EQ(data->GetImageViewByValue(2, 0).data, nullptr);
    EXPECT_EQ(data->GetImageViewByValue(0, -1).data, nullptr);
    data->Release();
}

TEST(SharedTextureData, NoViewOfCompressedOrEmptyData)
{
    auto* compressed =
        SharedTextureData::Create(kMemTexture, 8, 8, kTexFormatDXT1, 32, 1, 1, false, true);
    auto* empty = SharedTextureData::Create(kMemTexture, 8, 8, kTexFormatRGBA32, 256, 1, 1, false, false);
    ImageView view;
    view.width = 77;
    EXPECT_FALSE(GetMipImageView(*compressed, view, 0, 0));
    EXPECT_FALSE(GetMipImageView(*empty, view, 0, 0));
    EXPECT_EQ(view.width, 77);
    EXPECT_EQ(empty->GetImageViewByValue(0, 0).width, 0);
    compressed->Release();
    empty->Release();
}

TEST(SharedTextureData, UploadViewsSkipTheFormatTest)
{
    std::uint8_t pixels[64] = {};
    TextureUploadPixels upload{pixels, 32, 8, 8, kTexFormatDXT1};
    const ImageView view = GetImageViewOfUpload(upload, 1, 0);
    EXPECT_EQ(view.data, pixels + 32);
    EXPECT_EQ(view.width, 8);

    TextureSubRecord record{{1, 2, 3}, {4, 5}};
    ClearTextureSubRecord(record);
    EXPECT_EQ(record.words[2], 0u);
    EXPECT_EQ(record.values[1], 0);
}
} // namespace
