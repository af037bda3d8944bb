#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/CubemapArray.h"
#include "Runtime/Textures/Texture2DArray.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class ShapesTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has2DArrayTextures = caps.hasCubeArrayTextures = caps.has3DTextures = true;
        caps.maxTextureArraySlices = 2048;
    }
};

bool AllBytesAre(const std::uint8_t* data, std::uint64_t size, std::uint8_t value)
{
    return std::all_of(data, data + size, [value](std::uint8_t b) { return b == value; });
}
} // namespace

TEST_F(ShapesTest, CubemapFacesMustBeSquareAndFitTheNpotSupport)
{
    GetGraphicsCaps().npotSupport = 1;
    Cubemap* cube = Make<Cubemap>();
    ScopedLogCapture capture;
    EXPECT_FALSE(cube->InitStorage(64, 32, kTexFormatRGBA32, 0, 1, 1));
    EXPECT_TRUE(capture.Contains("Cubemap faces must be square"));
    EXPECT_FALSE(cube->InitStorage(48, 48, kTexFormatRGBA32, 1, 1, 4));
    EXPECT_TRUE(capture.Contains("NPOT Cubemaps are not supported"));
    EXPECT_TRUE(cube->InitStorage(48, 48, kTexFormatRGBA32, 0, 3, 1));
    EXPECT_EQ(cube->GetImageData()->ImageCount(), 6);
}

TEST_F(ShapesTest, UploadedCubemapsClampTheirAddressing)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitStorage(4, 4, kTexFormatRGBA32, 0, 6, 1));
    cube->GetSettings().m_WrapMode = 0;
    cube->UploadToGpu();
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(Texture::FindTextureById(cube->GetTexID()), cube);
    ASSERT_FALSE(m_Device.samplers.empty());
    EXPECT_EQ(m_Device.samplers.back().dimension, kTexDimCube);
}

TEST_F(ShapesTest, CubemapArrayStorageChecksCountAndSize)
{
    CubemapArray* array = Make<CubemapArray>();
    ScopedLogCapture capture;
    EXPECT_FALSE(array->InitStorage(256, 256, 0, kTexFormatRGBA32, false));
    EXPECT_FALSE(array->InitStorage(256, 256, 342, kTexFormatRGBA32, false));
    EXPECT_TRUE(capture.Contains(
        "TextureCubeArray has out of range cubemap count (got 342 max supported 341)"));
    EXPECT_FALSE(array->InitStorage(16384, 16384, 341, kTexFormatRGBAFloat, false));
    EXPECT_TRUE(capture.Contains("TextureCubeArray is too large; only support up to 2GB sizes"));

    ASSERT_TRUE(array->InitStorage(16, 16, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(array->MipCount(), 5);
    EXPECT_EQ(array->FaceDataSize(), 1364u);
    EXPECT_EQ(array->DataSize(), 16368u);
    EXPECT_TRUE(AllBytesAre(array->GetData(), array->DataSize(), 0xFF));
}

TEST_F(ShapesTest, CompressedMipRebuildsAreRefusedAndSingleLevelsSkipped)
{
    CubemapArray* array = Make<CubemapArray>();
    ScopedLogCapture capture;
    ASSERT_TRUE(array->InitStorage(8, 8, 1, kTexFormatETC_RGB4, false));
    array->RebuildMips();
    EXPECT_EQ(capture.Entries().size(), 0u);
    ASSERT_TRUE(array->InitStorage(8, 8, 1, kTexFormatETC_RGB4, true));
    array->RebuildMips();
    EXPECT_TRUE(capture.Contains(
        "Rebuilding mipmaps of compressed CubemapArray textures is not supported"));
}

TEST_F(ShapesTest, Texture3DStorageFollowsItsChecksInOrder)
{
    struct Case
    {
        int width, height, depth, format;
        bool mips;
        const char* message;
    };
    GetGraphicsCaps().npotSupport = 1;
    const Case cases[] = {
        {3, 4, 4, kTexFormatRGBA32, true, "NPOT Texture3D is not supported (3x4x4)"},
        {4, 4, 4, kTexFormatETC_RGB4, false,
         "Texture3D does not support compressed formats (format 34)"},
        {4, 4, 4, 38, false, "Invalid texture format (38) for Texture3D"},
        {4096, 4, 4, kTexFormatRGBA32, false,
         "Texture3D has out of range width / height / depth (4096x4x4, max allowed 2048)"},
        {4, 0, 4, kTexFormatRGBA32, false,
         "Texture3D has out of range width / height / depth (4x0x4, max allowed 2048)"},
        {2048, 2048, 2048, kTexFormatARGB32, false,
         "Texture3D (2048x2048x2048) is too large, currently up to 2GB is allowed"},
    };
    Texture3D* volume = Make<Texture3D>();
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(volume->InitStorage(c.width, c.height, c.depth, c.format, c.mips));
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
    }
    EXPECT_TRUE(volume->InitStorage(3, 4, 4, kTexFormatRGBA32, false));
    ASSERT_TRUE(volume->InitStorage(32, 32, 32, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->MipCount(), 6);
    EXPECT_EQ(volume->DataSize(), 149796u);
    EXPECT_TRUE(AllBytesAre(volume->GetData(), 149800, 0xCD));
}

TEST_F(ShapesTest, DeviceOnlyVolumesSurviveUnforcedUnloads)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitStorage(4, 4, 4, kTexFormatRGBA32, false));
    volume->MakeDeviceOnly();
    volume->Apply(false);
    EXPECT_TRUE(volume->IsUploaded());
    EXPECT_EQ(volume->GetData(), nullptr);
    volume->UnloadFromGfxDevice(false);
    EXPECT_TRUE(volume->IsUploaded());
    volume->UnloadFromGfxDevice(true);
    EXPECT_FALSE(volume->IsUploaded());
}

TEST_F(ShapesTest, ArrayDepthIsCheckedAgainstTheSliceLimit)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ScopedLogCapture capture;
    EXPECT_FALSE(array->InitStorage(4, 4, 0, kTexFormatRGBA32, false));
    EXPECT_TRUE(
        capture.Contains("Texture2DArray has out of range depth (got 0 max supported 2048)"));
    GetGraphicsCaps().has2DArrayTextures = false;
    EXPECT_FALSE(array->InitStorage(4, 4, 2, kTexFormatRGBA32, false));
    EXPECT_TRUE(capture.Contains("Texture2DArray is not supported on this platform/GPU"));
}

TEST_F(ShapesTest, StoredFormsReadBackEqual)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitStorage(4, 2, 3, kTexFormatRGBA32, true));
    for (std::uint64_t i = 0; i < array->DataSize(); ++i)
        array->GetData()[i] = std::uint8_t(i * 7);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*array);
    Texture2DArray* copy = Make<Texture2DArray>();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->SliceCount(), 3);
    EXPECT_EQ(copy->SliceDataSize(), array->SliceDataSize());
    ASSERT_EQ(copy->DataSize(), array->DataSize());
    EXPECT_TRUE(std::equal(copy->GetData(), copy->GetData() + copy->DataSize(), array->GetData()));

    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitStorage(4, 4, 2, kTexFormatAlpha8, true));
    bytes = WriteObjectBytes(*volume);
    Texture3D* volumeCopy = Make<Texture3D>();
    EXPECT_EQ(ReadObjectBytes(*volumeCopy, bytes), bytes.size());
    EXPECT_EQ(volumeCopy->MipCount(), volume->MipCount());
    EXPECT_EQ(volumeCopy->DataSize(), volume->DataSize());

    CubemapArray* cubes = Make<CubemapArray>();
    ASSERT_TRUE(cubes->InitStorage(4, 4, 1, kTexFormatRGBA32, false));
    bytes = WriteObjectBytes(*cubes);
    CubemapArray* cubesCopy = Make<CubemapArray>();
    EXPECT_EQ(ReadObjectBytes(*cubesCopy, bytes), bytes.size());
    EXPECT_EQ(cubesCopy->FaceDataSize(), 64u);
    EXPECT_EQ(cubesCopy->CubemapCount(), 1);
}

TEST_F(ShapesTest, StoredSizesThatOverstateTheTexelsLeaveNoTexels)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitStorage(4, 4, 2, kTexFormatRGBA32, false));
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*array);
    // The name (empty: 4 bytes), then m_Width: claim a far wider slice than the bytes hold.
    const std::int32_t wide = 4096;
    std::memcpy(bytes.data() + 4, &wide, 4);
    Texture2DArray* copy = Make<Texture2DArray>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetData(), nullptr);
    copy->UploadToGpu();
    EXPECT_FALSE(copy->IsUploaded());
}
