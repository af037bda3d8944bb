#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/SparseTexturesGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
class DeviceTexturesTest : public GlesDeviceTest
{
protected:
    TextureID Load2D(int format, int width, int height, const std::vector<std::uint8_t>& data,
                     int mipCount = 1)
    {
        const TextureID id = m_Device->AllocateTextureId();
        TextureUploadDesc upload;
        upload.data = data.data();
        upload.dataSize = std::uint32_t(data.size());
        upload.width = width;
        upload.height = height;
        upload.format = format;
        upload.mipCount = mipCount;
        m_Device->LoadTexture2DLevels(id, upload);
        m_Loaded.push_back(id);
        return id;
    }

    std::vector<std::uint8_t> Read(TextureID id, int width, int height)
    {
        return ReadTextureImage(m_Device->Api(), FindTextureGLES(id)->name, GL_TEXTURE_2D, width,
                                height);
    }

    int MinFilterOf(TextureID id)
    {
        const TextureGLES* record = FindTextureGLES(id);
        GLint previous = GetInteger(GL_TEXTURE_BINDING_2D);
        GL().glBindTexture(GL_TEXTURE_2D, record->name);
        GLint filter = 0;
        GL().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        GL().glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        return filter;
    }

    void TearDown() override
    {
        for (TextureID id : m_Loaded)
            m_Device->DropTexture(id);
        EXPECT_TRUE(GLES_CHECK("Device textures"));
        GlesDeviceTest::TearDown();
    }

    std::vector<TextureID> m_Loaded;
};

const std::vector<std::uint8_t> kRedGreenBlueWhite = {255, 0, 0, 255, 0, 255, 0, 255,
                                                      0, 0, 255, 255, 255, 255, 255, 255};
} // namespace

TEST_F(DeviceTexturesTest, LoadedTexturesGetARecordAndTheirPixels)
{
    const TextureID id = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const TextureGLES* record = FindTextureGLES(id);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->name, 0u);
    EXPECT_EQ(record->target, GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(record->width, 2);
    EXPECT_EQ(Read(id, 2, 2), kRedGreenBlueWhite);

    const std::vector<std::uint8_t> grey = {7, 8, 9, 10};
    TextureUploadDesc rect;
    rect.data = grey.data();
    rect.format = kTexFormatRGBA32;
    m_Device->UploadTextureSubRect(id, 0, {1, 0, 1, 1}, rect);
    const std::vector<std::uint8_t> after = Read(id, 2, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 4, after.begin() + 8), grey);
}

TEST_F(DeviceTexturesTest, BindingBindsTheRecordOrNothing)
{
    const TextureID id = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const GfxTextureBinding bindings[] = {{2, -1, id, kTexDim2D}, {3, -1, 999999, kTexDim2D}};
    m_Device->BindTextures(kShaderStageFragment, 2, bindings);
    GL().glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), GLint(FindTextureGLES(id)->name));
    GL().glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0);
    GL().glActiveTexture(GL_TEXTURE0 + m_Device->Api().ActiveTextureUnit());
}

// Internal copies bind their destination through the call layer (as a grab of the screen
// does); the device's own unit records must not then hide a later bind.
TEST_F(DeviceTexturesTest, BindingAfterACallLayerBindReachesTheUnit)
{
    const TextureID a = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const TextureID b = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const TextureID c = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const auto boundOn = [this](int unit)
    {
        GL().glActiveTexture(GL_TEXTURE0 + unit);
        const int name = GetInteger(GL_TEXTURE_BINDING_2D);
        GL().glActiveTexture(GL_TEXTURE0 + m_Device->Api().ActiveTextureUnit());
        return name;
    };
    const GfxTextureBinding onZero{0, -1, a, kTexDim2D};
    m_Device->BindTextures(kShaderStageFragment, 1, &onZero);
    BindTextureOnUnit(m_Device->Api(), 0, FindTextureGLES(b)->name, GL_TEXTURE_2D);
    m_Device->BindTextures(kShaderStageFragment, 1, &onZero);
    EXPECT_EQ(boundOn(0), GLint(FindTextureGLES(a)->name));

    // The call layer left unit 0 active while the device last activated unit 1.
    const GfxTextureBinding onOne{1, -1, a, kTexDim2D};
    m_Device->BindTextures(kShaderStageFragment, 1, &onOne);
    BindTextureOnUnit(m_Device->Api(), 0, FindTextureGLES(b)->name, GL_TEXTURE_2D);
    const GfxTextureBinding cOnOne{1, -1, c, kTexDim2D};
    m_Device->BindTextures(kShaderStageFragment, 1, &cOnOne);
    EXPECT_EQ(boundOn(1), GLint(FindTextureGLES(c)->name));
    EXPECT_EQ(boundOn(0), GLint(FindTextureGLES(b)->name));
}

TEST_F(DeviceTexturesTest, DroppingUnbindsItFromEveryUnitAndForgetsTheId)
{
    const TextureID id = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const GfxTextureBinding bindings[] = {{0, -1, id, kTexDim2D}, {3, -1, id, kTexDim2D}};
    m_Device->BindTextures(kShaderStageFragment, 2, bindings);
    m_Device->DropTexture(id);
    EXPECT_EQ(FindTextureGLES(id), nullptr);
    EXPECT_EQ(m_Device->State().textureUnits[0].name, -1);
    EXPECT_EQ(m_Device->State().textureUnits[3].name, -1);
    GL().glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0);
    GL().glActiveTexture(GL_TEXTURE0 + m_Device->Api().ActiveTextureUnit());
    // Dropping again, or an id never made, does nothing.
    m_Device->DropTexture(id);
    m_Loaded.clear();
}

TEST_F(DeviceTexturesTest, TrilinearWithoutMipmapsSamplesBilinear)
{
    const TextureID plain = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    GfxSamplerSettings trilinear;
    trilinear.filterMode = 2;
    m_Device->ApplySamplerSettings(plain, kTexDim2D, trilinear);
    EXPECT_EQ(MinFilterOf(plain), GL_LINEAR);

    std::vector<std::uint8_t> chain = kRedGreenBlueWhite;
    chain.insert(chain.end(), {1, 2, 3, 4});
    const TextureID mipped = Load2D(kTexFormatRGBA32, 2, 2, chain, 2);
    m_Device->ApplySamplerSettings(mipped, kTexDim2D, trilinear);
    EXPECT_EQ(MinFilterOf(mipped), GL_LINEAR_MIPMAP_LINEAR);

    // A dimension outside 2D to cube array changes nothing and makes no record.
    m_Device->ApplySamplerSettings(424242, kTexDimAny, trilinear);
    EXPECT_EQ(FindTextureGLES(424242), nullptr);
}

TEST_F(DeviceTexturesTest, CopiesMovePixelsBetweenTexturesOfOneFormatGroup)
{
    const TextureID source = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const TextureID destination = Load2D(kTexFormatRGBA32, 2, 2, std::vector<std::uint8_t>(16, 0));
    m_Device->CopyTextureWhole(source, destination);
    EXPECT_EQ(Read(destination, 2, 2), kRedGreenBlueWhite);

    const TextureID other = Load2D(kTexFormatRGBA32, 2, 2, std::vector<std::uint8_t>(16, 0));
    m_Device->CopyTextureRegion(source, 0, 0, {1, 1, 1, 1}, other, 0, 0, 0, 0);
    const std::vector<std::uint8_t> region = Read(other, 2, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(region.begin(), region.begin() + 4),
              (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

TEST_F(DeviceTexturesTest, CopiesRefuseMissingTexturesAndOtherFormatGroups)
{
    const TextureID bytes = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const TextureID halves = Load2D(kTexFormatRGBAHalf, 2, 2, std::vector<std::uint8_t>(32, 0));
    ScopedLogCapture capture;
    m_Device->CopyTextureWhole(bytes, halves);
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture can only copy between same texture format "
                                 "groups (OpenGL internal formats: src=32856"));
    m_Device->CopyTextureWhole(777777, bytes);
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture could not find source GL texture object. "
                                 "Maybe it is a RenderTexture that is not created yet?"));
    m_Device->CopyTextureElement(bytes, 0, 0, 777777, 0, 0);
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture could not find destination GL texture "
                                 "object."));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 3u);
}

TEST_F(DeviceTexturesTest, SparseTexturesTheContextCannotMakeReportOneByOneTiles)
{
    const TextureID id = m_Device->AllocateTextureId();
    m_Loaded.push_back(id);
    ScopedLogCapture capture;
    const SparseTextureTileSize tile = m_Device->MakeSparseTexture(id, 512, 512, kTexFormatRGBA32, 1);
    while (GL().glGetError() != GL_NO_ERROR)
    {
    }
    EXPECT_EQ(tile.width, 1);
    EXPECT_EQ(tile.height, 1);
    EXPECT_FALSE(ForgetSparseTextureGLES(id));
    // Tile uploads for it do nothing.
    const std::vector<std::uint8_t> data(64 * 64 * 4, 1);
    m_Device->UploadSparseTextureTile(id, 0, 0, 0, data.data(), int(data.size()), 256);
}

TEST_F(DeviceTexturesTest, DestroyedSurfacesLeaveTheMipmapQueue)
{
    RenderSurfaceBase* a = m_Device->AllocRenderSurfaceRecord(true);
    RenderSurfaceBase* b = m_Device->AllocRenderSurfaceRecord(true);
    m_Device->QueueMipmapRegeneration(a);
    m_Device->QueueMipmapRegeneration(b);
    m_Device->QueueMipmapRegeneration(a);
    m_Device->RemoveFromMipmapQueue(a);
    EXPECT_EQ(m_Device->QueuedMipmapCount(), 1u);
    m_Device->GenerateQueuedMipmapsGLES();
    EXPECT_EQ(m_Device->QueuedMipmapCount(), 0u);
    m_Device->FreeRenderSurfaceRecord(a);
    m_Device->FreeRenderSurfaceRecord(b);
}

namespace
{
void GL_APIENTRY TileOf128(GLenum, GLenum, GLenum, GLsizei, GLint* value)
{
    *value = 128;
}

struct SubImageCall
{
    static inline std::vector<std::array<int, 5>> calls; // level, x, y, width, height
    static void GL_APIENTRY Record(GLenum, GLint level, GLint x, GLint y, GLsizei width,
                                   GLsizei height, GLenum, GLenum, const void*)
    {
        calls.push_back({level, x, y, width, height});
    }
};
} // namespace

TEST_F(DeviceTexturesTest, SparseTileUploadsAreClampedToTheirLevel)
{
    auto& gl = GL();
    auto internalformat = gl.glGetInternalformativ;
    auto subImage = gl.glTexSubImage2D;
    gl.glGetInternalformativ = &TileOf128;
    const TextureID id = m_Device->AllocateTextureId();
    m_Loaded.push_back(id);
    const SparseTextureTileSize tile = m_Device->MakeSparseTexture(id, 512, 512, kTexFormatRGBA32, 4);
    while (gl.glGetError() != GL_NO_ERROR)
    {
    } // llvmpipe knows no sparse parameters: no level is sparse
    EXPECT_EQ(tile.width, 128);
    EXPECT_EQ(tile.height, 128);

    gl.glTexSubImage2D = &SubImageCall::Record;
    SubImageCall::calls.clear();
    const std::vector<std::uint8_t> data(128 * 128 * 4, 1);
    m_Device->UploadSparseTextureTile(id, 1, 0, 3, data.data(), int(data.size()), 128 * 4);
    m_Device->UploadSparseTextureTile(id, 1, 2, 0, data.data(), int(data.size()), 128 * 4);
    gl.glTexSubImage2D = subImage;
    gl.glGetInternalformativ = internalformat;
    ASSERT_EQ(SubImageCall::calls.size(), 2u);
    EXPECT_EQ(SubImageCall::calls[0], (std::array<int, 5>{3, 128, 0, 64, 64}));
    EXPECT_EQ(SubImageCall::calls[1], (std::array<int, 5>{0, 128, 256, 128, 128}));
    EXPECT_TRUE(ForgetSparseTextureGLES(id));
    EXPECT_FALSE(ForgetSparseTextureGLES(id));
}

TEST_F(DeviceTexturesTest, ArrayLayersTakeTheirShareOfTheData)
{
    const std::vector<std::uint8_t> layers = {10, 20, 30, 255, 40, 50, 60, 255};
    const TextureID id = m_Device->AllocateTextureId();
    m_Loaded.push_back(id);
    TextureUploadDesc upload;
    upload.data = layers.data();
    upload.dataSize = std::uint32_t(layers.size());
    upload.width = 1;
    upload.height = 1;
    upload.depth = 2;
    upload.format = kTexFormatRGBA32;
    m_Device->LoadTexture2DArrayLevels(id, upload);
    const TextureGLES* record = FindTextureGLES(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->target, GLenum(GL_TEXTURE_2D_ARRAY));
    EXPECT_EQ(record->depth, 2);
    for (int layer = 0; layer < 2; ++layer)
    {
        GLuint framebuffer = 0;
        GL().glGenFramebuffers(1, &framebuffer);
        const GLint previous = GetInteger(GL_FRAMEBUFFER_BINDING);
        GL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GL().glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, record->name, 0, layer);
        std::vector<std::uint8_t> pixel(4, 0);
        GL().glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        GL().glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        GL().glDeleteFramebuffers(1, &framebuffer);
        EXPECT_EQ(pixel, std::vector<std::uint8_t>(layers.begin() + layer * 4,
                                                   layers.begin() + layer * 4 + 4))
            << "layer " << layer;
    }
}

TEST_F(DeviceTexturesTest, DestroyingTheDeviceFreesTheTexturesLeftInTheMap)
{
    const TextureID loaded = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const std::uint32_t name = FindTextureGLES(loaded)->name;
    const TextureID second = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    ASSERT_EQ(LiveTextureGLESCount(), 2u);
    auto isTexture = reinterpret_cast<GLboolean(GL_APIENTRY*)(GLuint)>(LookupGLFunction("glIsTexture"));
    ASSERT_NE(isTexture, nullptr);

    SetGfxDevice(nullptr);
    m_Device.reset();
    m_Loaded.clear();
    EXPECT_EQ(LiveTextureGLESCount(), 0u);
    EXPECT_EQ(FindTextureGLES(loaded), nullptr);
    EXPECT_EQ(FindTextureGLES(second), nullptr);
    ASSERT_TRUE(m_Context->MakeCurrent());
    EXPECT_FALSE(isTexture(name));
}

TEST_F(DeviceTexturesTest, NativeHandlesAndDebugNamesNameTheGLTexture)
{
    EXPECT_EQ(m_Device->NativeTextureHandle(m_Device->AllocateTextureId()), nullptr);
    const TextureID id = Load2D(kTexFormatRGBA32, 2, 2, kRedGreenBlueWhite);
    const std::uint32_t name = FindTextureGLES(id)->name;
    EXPECT_EQ(m_Device->NativeTextureHandle(id), reinterpret_cast<void*>(std::uintptr_t(name)));

    // Ids without a record and null names are ignored.
    m_Device->SetTextureDebugName(999999, "nothing");
    m_Device->SetTextureDebugName(id, nullptr);
    // llvmpipe has GL_EXT_debug_label.
    ASSERT_TRUE(GetGraphicsCaps().gles.hasDebugLabel);
    m_Device->SetTextureDebugName(id, "Quadrants");
    char label[32] = {};
    int length = 0;
    m_Device->Api().GetObjectLabel(7, name, sizeof label, &length, label);
    EXPECT_STREQ(label, "Quadrants");
}
