#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptLoadImageFuzzInput.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"
#include "ScriptApi/VeltaEngine/Texture3D.h"
#include "tests/FuzzCorpus.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <algorithm>
#include <vector>

// The texture script classes: what their constructors and whole-level overloads pass to the
// engine, what they refuse, and script code's LoadImage over the fuzz corpus.
namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptRenderTexture = VeltaEngine::RenderTexture;
using ScriptTexture2D = VeltaEngine::Texture2D;
using ScriptTexture3D = VeltaEngine::Texture3D;
using VeltaEngine::Color;
using VeltaEngine::TextureFormat;
using VeltaEngine::Color32;

const char* kInvalidParameters = "Failed to create texture because of invalid parameters.";

class TextureScriptTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterTextureClasses(); }

    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureSize = 16384;
        caps.npotSupport = 2;
        caps.has3DTextures = true;
        caps.maxRenderBufferSize = 1024;
        caps.npotRenderTextureSupport = 2;
        for (int code = 0; code <= kRenderTextureFormatLast; ++code)
            caps.supportsRenderTextureFormat[code] = true;
        SetGfxDevice(&m_Device);
        Texture::InitializeClass();
        RenderTexture::InitializeClass();
        CreatePlayerTempRenderTexturePool();
    }

    void TearDown() override
    {
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        ReleaseAllTempRenderTextures();
        DestroyTempRenderTexturePool();
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        RenderTexture::CleanupClass();
        Texture::CleanupClass();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        ScriptingBridgeTest::TearDown();
    }

    template <class Native, class Script>
    Native* Track(const Ref<Script>& script)
    {
        Object* native = ManagedObjectNativePointer(script.Get());
        if (native != nullptr && std::find(m_Objects.begin(), m_Objects.end(), native) == m_Objects.end())
            m_Objects.push_back(native);
        return static_cast<Native*>(native);
    }

    static Quenix::Array<Color> Colours(std::int32_t count, const Color& colour)
    {
        Quenix::Array<Color> colours = Quenix::Array<Color>::New(count);
        for (Color& c : colours)
            c = colour;
        return colours;
    }

    GfxDeviceNull m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Objects;
};

TEST_F(TextureScriptTest, ANewTextureIsRgba32WithMipsUnlessAsked)
{
    Ref<ScriptTexture2D> texture = ScriptTexture2D::Create(64, 32);
    Texture2D* native = Track<Texture2D>(texture);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(texture->get_width(), 64);
    EXPECT_EQ(texture->get_height(), 32);
    EXPECT_EQ(native->EffectiveFormat(), kTexFormatRGBA32);
    EXPECT_GT(native->MipCount(), 1);

    Ref<ScriptTexture2D> plain = ScriptTexture2D::Create(8, 8, TextureFormat::RGB24, false, true);
    EXPECT_EQ(Track<Texture2D>(plain)->MipCount(), 1);
    EXPECT_EQ(Track<Texture2D>(plain)->EffectiveFormat(), kTexFormatRGB24);
}

TEST_F(TextureScriptTest, InvalidOrOversizedTexturesAreRefusedAndBindNothing)
{
    struct Case
    {
        std::int32_t width, height;
        TextureFormat format;
    };
    for (const Case& c : {Case{16, 16, static_cast<TextureFormat>(9999)}, Case{16385, 4, TextureFormat::RGBA32},
                          Case{4, -1, TextureFormat::RGBA32}})
    {
        ScopedLogCapture capture;
        const auto raised = RaisedBy([&] { ScriptTexture2D::Create(c.width, c.height, c.format, false); });
        EXPECT_EQ(raised.first, "VeltaException") << c.width;
        EXPECT_EQ(raised.second, kInvalidParameters) << c.width;
    }
    EXPECT_EQ(RaisedBy([] { ScriptTexture3D::Create(4, 4, 0, TextureFormat::RGBA32, false); }).second,
              kInvalidParameters);
}

TEST_F(TextureScriptTest, WholeLevelPixelsFollowTheMipSize)
{
    Ref<ScriptTexture2D> texture = ScriptTexture2D::Create(16, 4);
    Track<Texture2D>(texture);
    // Level 3 of 16 x 4 is 2 x 1.
    texture->SetPixels(Colours(2, Color(1, 0, 0, 1)), 3);
    const Quenix::Array<Color> level3 = texture->GetPixels(3);
    ASSERT_EQ(level3.Length(), 2);
    EXPECT_EQ(level3[1].r, 1.0f);

    Ref<ScriptTexture2D> square = ScriptTexture2D::Create(4, 4);
    Track<Texture2D>(square);
    square->SetPixels(Colours(16, Color(0, 1, 0, 1)));
    square->SetPixel(2, 1, Color(0, 0, 1, 1));
    // Past the last level the size stays 1 x 1.
    EXPECT_EQ(square->GetPixels(5).Length(), 1);
    const Quenix::Array<Color> whole = square->GetPixels();
    const Quenix::Array<Color> level0 = square->GetPixels(0);
    const Quenix::Array<Color> block = square->GetPixels(0, 0, 4, 4);
    ASSERT_EQ(whole.Length(), 16);
    for (std::int32_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(whole[i].g, level0[i].g);
        EXPECT_EQ(whole[i].b, block[i].b);
    }
    EXPECT_EQ(whole[1 * 4 + 2].b, 1.0f);
    EXPECT_NEAR(square->GetPixelBilinear(0.1f, 0.1f).g, 1.0f, 1e-3f);
}

TEST_F(TextureScriptTest, PackedPixelsWriteAWholeLevelOrNothing)
{
    Ref<ScriptTexture2D> texture = ScriptTexture2D::Create(4, 2);
    Track<Texture2D>(texture);
    Quenix::Array<Color32> packed = Quenix::Array<Color32>::New(8);
    for (std::int32_t i = 0; i < 8; ++i)
        packed[i] = Color32(std::uint8_t(i * 30), 0, 255, 255);
    texture->SetPixels32(packed);
    const Quenix::Array<Color32> back = texture->GetPixels32();
    ASSERT_EQ(back.Length(), 8);
    for (std::int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(back[i].r, i * 30) << i;
    EXPECT_NEAR(texture->GetPixels()[7].r, 210.0f / 255.0f, 1e-3f);

    // Level 1 of 4 x 2 is 2 x 1; an array of another length leaves the level as it was.
    texture->SetPixels32(Quenix::Array<Color32>::Of({Color32(9, 9, 9, 9), Color32(8, 8, 8, 8)}), 1);
    texture->SetPixels32(Quenix::Array<Color32>::Of({Color32(1, 1, 1, 1)}), 1);
    const Quenix::Array<Color32> level1 = texture->GetPixels32(1);
    ASSERT_EQ(level1.Length(), 2);
    EXPECT_EQ(level1[1].g, 8);
    EXPECT_EQ(texture->GetPixels32()[3].r, 90);
    EXPECT_EQ(RaisedBy([&] { texture->SetPixels32(Quenix::Array<Color32>()); }).first, "NullReferenceException");

    // A texture of another layout gets the colours converted into it.
    Ref<ScriptTexture2D> argb = ScriptTexture2D::Create(2, 1, TextureFormat::ARGB32, false);
    Track<Texture2D>(argb);
    argb->SetPixels32(Quenix::Array<Color32>::Of({Color32(255, 0, 51, 102), Color32(0, 255, 0, 255)}));
    const Quenix::Array<Color> converted = argb->GetPixels();
    ASSERT_EQ(converted.Length(), 2);
    EXPECT_EQ(converted[0].r, 1.0f);
    EXPECT_NEAR(converted[0].b, 0.2f, 1e-3f);
    EXPECT_NEAR(converted[0].a, 0.4f, 1e-3f);
    EXPECT_EQ(converted[1].g, 1.0f);
}

TEST_F(TextureScriptTest, SizesAreNotSetThroughTheProperties)
{
    Ref<ScriptTexture2D> texture = ScriptTexture2D::Create(8, 8);
    Track<Texture2D>(texture);
    EXPECT_EQ(RaisedBy([&] { texture->set_width(8); }).first, "Exception");
    EXPECT_EQ(RaisedBy([&] { texture->set_height(3); }).first, "Exception");
    EXPECT_EQ(texture->get_width(), 8);
    EXPECT_EQ(texture->get_texelSize().x, 0.125f);
}

TEST_F(TextureScriptTest, ApplyingAsNoLongerReadableShutsThePixels)
{
    Ref<ScriptTexture2D> texture = ScriptTexture2D::Create(4, 4);
    Track<Texture2D>(texture)->SetName("Board");
    texture->SetPixels(Colours(16, Color(1, 1, 1, 1)));
    texture->Apply(true, true);
    const auto raised = RaisedBy([&] { texture->SetPixel(0, 0, Color()); });
    EXPECT_EQ(raised.first, "VeltaException");
    EXPECT_EQ(raised.second, "Texture 'Board' is not readable, the texture memory can not be accessed from "
                             "scripts. You can make the texture readable in the Texture Import Settings.");
    EXPECT_EQ(RaisedBy([&] { texture->EncodeToPNG(); }).first, "VeltaException");
    EXPECT_EQ(RaisedBy([&] { texture->SetPixels32(Quenix::Array<Color32>::New(16)); }).first, "VeltaException");
}

TEST_F(TextureScriptTest, EncodedPixelsLoadIntoAnotherTexture)
{
    Ref<ScriptTexture2D> source = ScriptTexture2D::Create(3, 2, TextureFormat::RGBA32, false);
    Track<Texture2D>(source);
    source->SetPixels(Colours(6, Color(0, 0, 1, 1)));
    source->SetPixel(2, 1, Color(1, 0, 0, 1));
    const Quenix::Array<std::uint8_t> png = source->EncodeToPNG();
    ASSERT_FALSE(png.IsNull());

    Ref<ScriptTexture2D> loaded = ScriptTexture2D::Create(2, 2);
    Track<Texture2D>(loaded);
    ASSERT_TRUE(loaded->LoadImage(png));
    EXPECT_EQ(loaded->get_width(), 3);
    EXPECT_EQ(loaded->get_height(), 2);
    const Quenix::Array<Color> pixels = loaded->GetPixels();
    ASSERT_EQ(pixels.Length(), 6);
    EXPECT_EQ(pixels[5].r, 1.0f);
    EXPECT_EQ(pixels[0].b, 1.0f);

    // Bytes that are no image leave the 8 x 8 placeholder and still succeed.
    ASSERT_TRUE(loaded->LoadImage(Quenix::Array<std::uint8_t>::Of({1, 2, 3}), true));
    EXPECT_EQ(loaded->get_width(), 8);
    EXPECT_EQ(RaisedBy([&] { loaded->GetPixels(); }).first, "VeltaException");
}

TEST_F(TextureScriptTest, VolumeTexturesAreWrittenWhole)
{
    Ref<ScriptTexture3D> volume = ScriptTexture3D::Create(2, 2, 2, TextureFormat::RGBA32, false);
    Texture3D* native = Track<Texture3D>(volume);
    ASSERT_NE(native, nullptr);
    volume->SetPixels(Colours(8, Color(1, 0, 0, 1)));
    volume->Apply();
    EXPECT_EQ(volume->get_width(), 2);
}

TEST_F(TextureScriptTest, LoadImageKeepsItsPromisesOverTheCorpus)
{
    ExpectFuzzCorpusResultsAsNamed("load_image", LoadScriptImageFuzzInput, ScriptLoadImageResult::kBroken,
                                   ScriptLoadImageResult::kDecoded, ScriptLoadImageResult::kPlaceholder);
}

TEST_F(TextureScriptTest, AConstructedRenderTextureTakesItsSettingsBeforeItIsCreated)
{
    Ref<ScriptRenderTexture> target = ScriptRenderTexture::Create(64, 32, 24);
    RenderTexture* native = Track<RenderTexture>(target);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(target->get_width(), 64);
    EXPECT_EQ(target->get_height(), 32);
    EXPECT_EQ(native->GetDepthFormat(), 2);
    EXPECT_FALSE(native->IsCreated());

    const VeltaEngine::RenderBuffer colour = target->get_colorBuffer();
    EXPECT_EQ(colour.m_RenderTextureInstanceID, native->GetInstanceID());
    EXPECT_EQ(colour.m_BufferPtr, static_cast<void*>(native->ColorSurface()));
    // Now on the device, the size stays.
    ScopedLogCapture capture;
    target->set_width(128);
    EXPECT_EQ(target->get_width(), 64);
    EXPECT_TRUE(capture.Contains("Setting width of already created render texture is not supported!"));
}

TEST_F(TextureScriptTest, TemporaryTexturesComeFromThePoolAndGoBack)
{
    Ref<ScriptRenderTexture> temporary = ScriptRenderTexture::GetTemporary(256, 128);
    RenderTexture* native = static_cast<RenderTexture*>(ManagedObjectNativePointer(temporary.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(temporary->get_width(), 256);
    EXPECT_EQ(native->GetDepthFormat(), 0);
    EXPECT_EQ(native->GetAntiAliasing(), 1);
    ScriptRenderTexture::ReleaseTemporary(temporary);
    // The same request gets the released texture back.
    Ref<ScriptRenderTexture> again = ScriptRenderTexture::GetTemporary(256, 128);
    EXPECT_EQ(ManagedObjectNativePointer(again.Get()), native);
    ScriptRenderTexture::ReleaseTemporary(again);

    Ref<ScriptRenderTexture> deep = ScriptRenderTexture::GetTemporary(32, 32, 16);
    EXPECT_EQ(static_cast<RenderTexture*>(ManagedObjectNativePointer(deep.Get()))->GetDepthFormat(), 1);
    ScriptRenderTexture::ReleaseTemporary(deep);

    Ref<ScriptRenderTexture> owned = ScriptRenderTexture::Create(16, 16, 0);
    Track<RenderTexture>(owned);
    ScopedLogCapture capture;
    ScriptRenderTexture::ReleaseTemporary(owned);
    EXPECT_TRUE(capture.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    ScriptRenderTexture::ReleaseTemporary(nullptr);
}
} // namespace
