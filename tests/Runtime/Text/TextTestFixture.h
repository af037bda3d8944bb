#pragma once

#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/DynamicFontTexture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::vector<char> ReadFontFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline std::vector<std::uint16_t> U16(const char* text)
{
    return TextRendering::Utf8ToUtf16(text);
}

// The text and texture classes started on the null device, a settable frame counter, texture
// limits of 4096 texels and font textures written through their CPU image (so that tests can
// read the glyph pixels back).
class TextTest : public RendererSceneTest
{
protected:
    static std::int32_t& Frame()
    {
        static std::int32_t frame = 0;
        return frame;
    }
    static std::int32_t ReadFrame() { return Frame(); }

    void SetUp() override
    {
        RendererSceneTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().updatesFontTextureThroughTexture = true;
        Frame() = 1;
        TextRendering::SetTextFrameCounter(&ReadFrame);
    }
    void TearDown() override
    {
        TextRendering::TextMeshGenerator::Flush();
        TextRendering::UseBuiltinFont(nullptr);
        TextRendering::SetSystemFontFinder(nullptr);
        TextRendering::SetTextFrameCounter(nullptr);
        RendererSceneTest::TearDown();
        GetGraphicsCaps() = m_SavedCaps;
    }
    void RegisterExtraClasses() override
    {
        RegisterTextureClasses();
        RegisterShaderClasses();
        RegisterCameraOverlayClasses();
        RegisterTextRenderingModuleClasses();
    }

    template <class T>
    T* Produce()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        object->ResetToDefaults();
        m_Assets.push_back(object);
        return static_cast<T*>(object);
    }

    // An atlas font of size 10: ascent 8, descent -2, line spacing 12. Letters and digits
    // advance 5 with a 4 x 7 quad above the baseline, "W" advances 8, the space 4.
    TextRendering::Font* MakeAtlasFont()
    {
        using namespace TextRendering;
        Font* font = Produce<Font>();
        font->SetName("Atlas");
        font->m_FontSize = 10;
        font->m_LineSpacing = 12.0f;
        FontCore& core = font->Core();
        core.m_Ascent = 8.0f;
        core.m_Descent = -2.0f;
        auto add = [&core](int code, float advance, float width)
        {
            CharacterInfo glyph;
            glyph.index = code;
            glyph.vert = Rectf{0.0f, 7.0f, width, -7.0f};
            glyph.uv = Rectf{float(code) / 128.0f, 0.0f, 1.0f / 128.0f, 1.0f};
            glyph.advance = advance;
            core.m_CharacterRects.push_back(glyph);
        };
        add(' ', 4.0f, 0.0f);
        for (int c = '!'; c < 127; ++c)
            add(c, c == 'W' ? 8.0f : 5.0f, 4.0f);
        font->ActivateAfterLoad(kAwakeAddedOrCloned);
        return font;
    }

    // A dynamic font over the given family names and embedded bytes, with its own glyph texture.
    TextRendering::Font* MakeDynamicFont(std::int32_t size, std::vector<char> data,
                                         std::vector<const char*> names = {})
    {
        using namespace TextRendering;
        Font* font = Produce<Font>();
        font->SetName("Dynamic");
        font->m_FontSize = size;
        font->Core().m_ConvertCase = kDynamicFontCase;
        font->Core().m_FontData = std::move(data);
        for (const char* name : names)
            font->Core().m_FontNames.emplace_back(name);
        Texture2D* texture = Produce<Texture2D>();
        font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
        font->ActivateAfterLoad(kAwakeAddedOrCloned);
        return font;
    }

    TextRendering::Font* MakeDejaVuFont(std::int32_t size)
    {
        std::vector<char> data = ReadFontFile(kDejaVuSansPath);
        if (data.empty())
            return nullptr;
        return MakeDynamicFont(size, std::move(data));
    }

    GraphicsCaps m_SavedCaps;
};

#define SKIP_WITHOUT_DEJAVU(font)                                                                  \
    if ((font) == nullptr)                                                                         \
    GTEST_SKIP() << "fonts-dejavu-core is not installed"
