#include "Runtime/GfxDevice/Services/SharedTextureData.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(SharedTextureData, ImpossibleSizesLeaveTheDataEmpty)
{
    ScopedLogCapture capture;
    auto* data = SharedTextureData::Create(kMemTexture, 8, 8, kTexFormatRGBA32,
                                       std::int64_t(1) << 40, 6, 1, false, true);
    EXPECT_EQ(data->DataSize(), 0u);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    data->Release();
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
