#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
class Texture2DStoredFormTest : public TextureClassTest
{
protected:
    Texture2D* Filled(int width, int height, int format, bool mips)
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitStorage(width, height, format, mips ? 1 : 0, 1, -1));
        SharedTextureData* data = texture->GetImageData();
        for (std::int64_t i = 0; i < data->ImageSize(); ++i)
            data->Data()[i] = std::uint8_t(i * 13 + 1);
        return texture;
    }

    // The offset of the first texel byte in a written 2D texture with an empty name: the name
    // (4), eleven 4-byte fields with the padded bool, the image data count (4).
    static constexpr std::size_t kTexelsOffset = 4 + 5 * 4 + 4 + 2 * 4 + 16 + 2 * 4 + 4;
};
} // namespace

TEST_F(Texture2DStoredFormTest, WrittenTexturesReadBackEqual)
{
    Texture2D* texture = Filled(8, 4, kTexFormatRGBA32, true);
    texture->GetSettings().m_FilterMode = 0;
    texture->GetSettings().m_WrapMode = 1;
    texture->GetSettings().m_MipBias = -0.5f;
    texture->SetUsageMode(2);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*texture);
    Texture2D* copy = Make<Texture2D>();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->DataWidth(), 8);
    EXPECT_EQ(copy->MipCount(), 4);
    EXPECT_EQ(copy->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(copy->GetSettings().m_MipBias, -0.5f);
    EXPECT_EQ(copy->GetUsageMode(), 2);
    const SharedTextureData* a = texture->GetImageData();
    const SharedTextureData* b = copy->GetImageData();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(std::equal(a->Data(), a->Data() + a->ImageSize(), b->Data()));
}

TEST_F(Texture2DStoredFormTest, TexturesWithoutTexelsWriteEmptyImages)
{
    Texture2D* texture = Filled(4, 4, kTexFormatRGBA32, false);
    texture->Apply(false, true);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*texture);
    std::int32_t fields[5];
    std::memcpy(fields, bytes.data() + 4, sizeof(fields));
    EXPECT_EQ(fields[0], 0);
    EXPECT_EQ(fields[1], 0);
    EXPECT_EQ(fields[3], 0);
    EXPECT_EQ(fields[4], 1);
    std::int32_t count = -1;
    std::memcpy(&count, bytes.data() + kTexelsOffset - 4, 4);
    EXPECT_EQ(count, 0);
}

TEST_F(Texture2DStoredFormTest, SwappedReadsSwapSixteenBitTexelsOnly)
{
    for (int format : {kTexFormatRGB565, kTexFormatRGBA32})
    {
        Texture2D* texture = Filled(2, 2, format, false);
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*texture);
        // Make the fixed fields opposite-endian so that the swapped reader sees the same values.
        for (std::size_t offset = 0; offset + 4 <= kTexelsOffset; offset += 4)
            if (offset != 4 + 5 * 4) // the bool and its padding
                std::reverse(bytes.data() + offset, bytes.data() + offset + 4);
        Texture2D* copy = Make<Texture2D>();
        ReadObjectBytesSwapped(*copy, bytes);
        ASSERT_NE(copy->GetImageData(), nullptr);
        const std::uint8_t* original = texture->GetImageData()->Data();
        const std::uint8_t* read = copy->GetImageData()->Data();
        if (format == kTexFormatRGB565)
        {
            EXPECT_EQ(read[0], original[1]);
            EXPECT_EQ(read[1], original[0]);
        }
        else
        {
            EXPECT_EQ(read[0], original[0]);
            EXPECT_EQ(read[1], original[1]);
        }
    }
}

TEST_F(Texture2DStoredFormTest, ReadableTexturesWithoutStoredBytesStillGetTexelMemory)
{
    Texture2D* texture = Filled(4, 4, kTexFormatRGBA32, false);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*texture);
    // Cut the texels: count 0, then the empty streaming record.
    bytes.Resize(kTexelsOffset + 12);
    std::memset(bytes.data() + kTexelsOffset - 4, 0, 16);
    Texture2D* copy = Make<Texture2D>();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    ASSERT_NE(copy->GetImageData(), nullptr);
    EXPECT_EQ(copy->GetImageData()->DataSize(), 64u + 4u);
}

TEST_F(Texture2DStoredFormTest, SizesThatOverstateTheStoredBytesGiveNoTexels)
{
    Texture2D* texture = Filled(4, 4, kTexFormatRGBA32, false);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*texture);
    const std::int32_t wide = 4096;
    std::memcpy(bytes.data() + 4, &wide, 4);
    Texture2D* copy = Make<Texture2D>();
    ScopedLogCapture capture;
    ReadObjectBytes(*copy, bytes);
    ASSERT_NE(copy->GetImageData(), nullptr);
    EXPECT_EQ(copy->GetImageData()->DataSize(), 0u);
    std::vector<ColorRGBA32> pixels(16);
    EXPECT_FALSE(copy->GetPixels32(0, pixels.data(), 16));
}
