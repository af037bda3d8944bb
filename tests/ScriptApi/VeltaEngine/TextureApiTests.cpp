#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/TextureInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::size_t CountTextures()
{
    std::vector<Object*> found;
    CollectObjectsOfTypeRecord(Texture2D::s_TypeRecord, found, false);
    return found.size();
}

const char* kNotReadable = "Texture 'Board' is not readable, the texture memory can not be accessed "
                           "from scripts. You can make the texture readable in the Texture Import "
                           "Settings.";

class TextureApiTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterTextureClasses(); }

    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 16384;
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().has3DTextures = true;
        SetGfxDevice(&m_Device);
        Texture::InitializeClass();
    }

    void TearDown() override
    {
        m_Wrappers.clear();
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        Texture::CleanupClass();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        ScriptingBridgeTest::TearDown();
    }

    ScriptingObject* NewScriptObject()
    {
        m_Wrappers.push_back(ScriptingObjectNew(GetCoreScriptingClasses().object));
        return m_Wrappers.back().Get();
    }

    template <class T>
    T* NativeOf(ScriptingObject* script)
    {
        Object* native = ManagedObjectNativePointer(script);
        if (native != nullptr)
            m_Objects.push_back(native);
        return static_cast<T*>(native);
    }

    // A readable 4 x 4 RGBA32 texture named "Board", made through the script call.
    ScriptingObject* Board()
    {
        ScriptingObject* script = NewScriptObject();
        Texture2D_Internal_Create(script, 4, 4, kTexFormatRGBA32, false, false, nullptr);
        NativeOf<Texture2D>(script)->SetName("Board");
        return script;
    }

    ScriptingObjectPtr Colors(const std::vector<ColorRGBA>& colors)
    {
        ScriptingObjectPtr array =
            ScriptingArrayNew(GetCoreScriptingClasses().color, std::int32_t(colors.size()));
        if (!colors.empty())
            std::memcpy(ScriptingArrayElementAddress(array.Get(), 0), colors.data(),
                        colors.size() * sizeof(ColorRGBA));
        return array;
    }

    GfxDeviceNull m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<ScriptingObjectPtr> m_Wrappers;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(TextureApiTest, CreatedTexturesAreBoundUploadedAndKeepTheirColourSpace)
{
    ScriptingObject* script = NewScriptObject();
    Texture2D_Internal_Create(script, 8, 4, kTexFormatARGB32, true, true, nullptr);
    Texture2D* texture = NativeOf<Texture2D>(script);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->DataWidth(), 8);
    EXPECT_EQ(texture->MipCount(), 4);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(texture->GetStoredColorSpace(), 0);
    EXPECT_EQ(Texture_Internal_GetWidth(script), 8);
}

TEST_F(TextureApiTest, InvalidParametersLeaveNoTextureBehind)
{
    const std::size_t before = CountTextures();
    ScriptingObject* script = NewScriptObject();
    EXPECT_EQ(RaisedBy([&] { Texture2D_Internal_Create(script, 4, 4, 0, false, false, nullptr); }),
              (std::pair<std::string, std::string>{
                  "VeltaException", "Failed to create texture because of invalid parameters."}));
    EXPECT_EQ(ManagedObjectNativePointer(script), nullptr);
    EXPECT_EQ(CountTextures(), before);

    ScriptingObject* volume = NewScriptObject();
    EXPECT_EQ(RaisedBy([&] { Texture3D_Internal_Create(volume, 4, 4, 4, kTexFormatDXT1, false); })
                  .first,
              "VeltaException");
    EXPECT_EQ(ManagedObjectNativePointer(volume), nullptr);
}

TEST_F(TextureApiTest, PixelsWrittenThroughTheCallsReadBack)
{
    ScriptingObject* board = Board();
    const ColorRGBA red(1, 0, 0, 1);
    Texture2D_INTERNAL_CALL_SetPixel(board, 1, 2, &red);
    const ScriptingObjectPtr block = Colors({ColorRGBA(0, 1, 0, 1), ColorRGBA(0, 0, 1, 1)});
    Texture2D_SetPixels(board, 2, 0, 2, 1, block.Get(), 0);

    const ScriptingObjectPtr read = Texture2D_GetPixels(board, 0, 0, 4, 4, 0);
    ASSERT_EQ(ScriptingArrayLength(read.Get()), 16);
    const auto* pixels = static_cast<const ColorRGBA*>(ScriptingArrayElementAddress(read.Get(), 0));
    EXPECT_EQ(pixels[2 * 4 + 1].r, 1.0f);
    EXPECT_EQ(pixels[2].g, 1.0f);
    EXPECT_EQ(pixels[3].b, 1.0f);

    ColorRGBA sampled;
    // Bilinear samples fall on texel corners: (1/4, 2/4) is texel (1, 2) alone.
    Texture2D_INTERNAL_CALL_GetPixelBilinear(board, 1.0f / 4, 2.0f / 4, &sampled);
    EXPECT_EQ(sampled.r, 1.0f);
}

TEST_F(TextureApiTest, ABlockTooLargeForAnArrayGivesNull)
{
    ScriptingObject* board = Board();
    EXPECT_EQ(Texture2D_GetPixels(board, 0, 0, 65536, 65536, 0).Get(), nullptr);
    EXPECT_EQ(ScriptingArrayLength(Texture2D_GetPixels(board, 0, 0, -2, 4, 0).Get()), 0);
}

TEST_F(TextureApiTest, ApplyingAsNoLongerReadableShutsThePixelCalls)
{
    ScriptingObject* board = Board();
    Texture2D_Apply(board, true, true);
    const ColorRGBA red(1, 0, 0, 1);
    const std::pair<std::string, std::string> notReadable{"VeltaException", kNotReadable};
    EXPECT_EQ(RaisedBy([&] { Texture2D_INTERNAL_CALL_SetPixel(board, 0, 0, &red); }), notReadable);
    EXPECT_EQ(RaisedBy([&] { Texture2D_GetPixels(board, 0, 0, 1, 1, 0); }), notReadable);
    EXPECT_EQ(RaisedBy([&] { Texture2D_EncodeToPNG(board); }), notReadable);
    EXPECT_EQ(RaisedBy([&] { Texture2D_Apply(board, false, false); }), notReadable);
    EXPECT_EQ(RaisedBy([&] { Texture2D_INTERNAL_CALL_SetPixel(nullptr, 0, 0, &red); }).first,
              "NullReferenceException");
}

TEST_F(TextureApiTest, EncodedPngLoadsIntoAnotherTexture)
{
    ScriptingObject* board = Board();
    const ColorRGBA red(1, 0, 0, 1);
    Texture2D_INTERNAL_CALL_SetPixel(board, 3, 3, &red);
    const ScriptingObjectPtr png = Texture2D_EncodeToPNG(board);
    ASSERT_GT(ScriptingArrayLength(png.Get()), 8);

    ScriptingObject* loaded = NewScriptObject();
    Texture2D_Internal_Create(loaded, 2, 2, kTexFormatRGBA32, false, false, nullptr);
    Texture2D* native = NativeOf<Texture2D>(loaded);
    EXPECT_TRUE(Texture2D_LoadImage(loaded, png.Get(), false));
    EXPECT_EQ(native->DataWidth(), 4);
    ColorRGBA sampled;
    Texture2D_INTERNAL_CALL_GetPixelBilinear(loaded, 3.0f / 4, 3.0f / 4, &sampled);
    EXPECT_EQ(sampled.r, 1.0f);

    // Bytes that are no image leave the placeholder and still succeed.
    const ScriptingObjectPtr junk = ScriptingArrayNew(GetCorlibTypes().byte, 3);
    EXPECT_TRUE(Texture2D_LoadImage(loaded, junk.Get(), false));
    EXPECT_EQ(native->DataWidth(), 8);
}

TEST_F(TextureApiTest, VolumeLevelsAreWrittenWholeAndApplied)
{
    ScriptingObject* script = NewScriptObject();
    Texture3D_Internal_Create(script, 2, 2, 2, kTexFormatRGBA32, false);
    Texture3D* volume = NativeOf<Texture3D>(script);
    ASSERT_NE(volume, nullptr);
    volume->SetName("Board");
    const ScriptingObjectPtr colors = Colors(std::vector<ColorRGBA>(8, ColorRGBA(0, 1, 0, 1)));
    EXPECT_TRUE(Texture3D_SetPixels(script, colors.Get(), 0));
    EXPECT_EQ(volume->GetData()[7 * 4 + 1], 255);
    EXPECT_FALSE(Texture3D_SetPixels(script, colors.Get(), 1));

    Texture3D_Apply(script, false, true);
    EXPECT_FALSE(volume->IsReadable());
    EXPECT_EQ(RaisedBy([&] { Texture3D_SetPixels(script, colors.Get(), 0); }),
              (std::pair<std::string, std::string>{"VeltaException", kNotReadable}));
}

namespace
{
class RenderTextureApiTest : public TextureApiTest
{
protected:
    void SetUp() override
    {
        TextureApiTest::SetUp();
        RenderTexture::InitializeClass();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 1024;
        caps.npotRenderTextureSupport = 2;
        for (int code = 0; code <= kRenderTextureFormatLast; ++code)
            caps.supportsRenderTextureFormat[code] = true;
    }

    void TearDown() override
    {
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        m_Wrappers.clear();
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        RenderTexture::CleanupClass();
        TextureApiTest::TearDown();
    }

    ScriptingObject* Target()
    {
        ScriptingObject* script = NewScriptObject();
        RenderTexture_Internal_CreateRenderTexture(script);
        RenderTexture* native = NativeOf<RenderTexture>(script);
        EXPECT_NE(native, nullptr);
        EXPECT_NE(native->GetFlags() & RenderTexture::kFlagCreatedFromScript, 0u);
        return script;
    }
};
} // namespace

TEST_F(RenderTextureApiTest, DepthBitsBecomeDepthFormatCodes)
{
    ScriptingObject* target = Target();
    const struct
    {
        int bits, code;
    } cases[] = {{0, 0}, {16, 1}, {17, 2}, {24, 2}, {-5, 0}, {1, 1}};
    for (const auto& c : cases)
    {
        RenderTexture_set_depth(target, c.bits);
        EXPECT_EQ(static_cast<RenderTexture*>(ManagedObjectNativePointer(target))->GetDepthFormat(),
                  c.code)
            << c.bits;
    }
}

TEST_F(RenderTextureApiTest, SizesAndFormatsAreSetUntilTheTextureIsCreated)
{
    ScriptingObject* target = Target();
    RenderTexture_Internal_SetWidth(target, 64);
    RenderTexture_Internal_SetHeight(target, 32);
    RenderTexture_set_format(target, 2);
    EXPECT_EQ(RenderTexture_Internal_GetWidth(target), 64);
    EXPECT_EQ(RenderTexture_Internal_GetHeight(target), 32);
    EXPECT_EQ(RenderTexture_get_format(target), 2);

    ScriptRenderBuffer color;
    RenderTexture_GetColorBuffer(target, &color);
    RenderTexture* native = static_cast<RenderTexture*>(ManagedObjectNativePointer(target));
    EXPECT_EQ(color.renderTextureInstanceId, native->GetInstanceID());
    ASSERT_NE(color.surface, nullptr);
    EXPECT_EQ(color.surface, native->ColorSurface());
    Logged().clear();
    RenderTexture_Internal_SetWidth(target, 128);
    EXPECT_EQ(RenderTexture_Internal_GetWidth(target), 64);
    ASSERT_FALSE(Logged().empty());
    EXPECT_NE(Logged().back().text.find(
                  "Setting width of already created render texture is not supported!"),
              std::string::npos);

    RenderTexture_set_active(target);
    EXPECT_EQ(RenderTexture::FindActive(0), native);
    RenderTexture_set_active(nullptr);
    EXPECT_EQ(RenderTexture::FindActive(0), nullptr);
}

TEST_F(RenderTextureApiTest, BuffersOfADestroyedTextureAreEmptyAndRaiseNothing)
{
    ScriptingObject* target = Target();
    RenderTexture* native = NativeOf<RenderTexture>(target);
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), native), m_Objects.end());
    DeleteObjectAndFree(native);
    ScriptRenderBuffer depth;
    depth.renderTextureInstanceId = 7;
    EXPECT_EQ(RaisedBy([&] { RenderTexture_GetDepthBuffer(target, &depth); }).first, "");
    EXPECT_EQ(depth.renderTextureInstanceId, 0);
    EXPECT_EQ(depth.surface, nullptr);
    EXPECT_EQ(RaisedBy([&] { RenderTexture_Internal_GetWidth(target); }).first,
              "NullReferenceException");
}

TEST_F(TextureApiTest, TheWhiteTextureIsMadeOnceAndIsWhite)
{
    const std::size_t before = CountTextures();
    Texture2D_get_whiteTexture();
    Texture2D_get_whiteTexture();
    std::vector<Object*> found;
    CollectObjectsOfTypeRecord(Texture2D::s_TypeRecord, found, false);
    ASSERT_EQ(found.size(), before + 1);
    Texture2D* white = static_cast<Texture2D*>(found.back());
    m_Objects.push_back(white);
    EXPECT_STREQ(white->GetName(), "VeltaWhite");
    EXPECT_EQ(white->GetHideFlags(), 61u);
    EXPECT_TRUE(white->IsUploaded());
    ColorRGBA32 pixel;
    ASSERT_TRUE(white->GetPixelsBlock32(3, 3, 1, 1, 0, &pixel, 0));
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.a, 255);
}
