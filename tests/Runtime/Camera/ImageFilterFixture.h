#pragma once

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace imagefilterfixture
{
inline const std::filesystem::path kBuiltinSources =
    std::filesystem::path(VELTA_TEST_DATA_DIR) / "../../data/builtin/sources";

// The program text of a shipped built-in shader source.
inline std::string BuiltinProgram(const char* file)
{
    std::ifstream in(kBuiltinSources / file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace imagefilterfixture

// Render textures, the temporary pool and the shader name map on the GL ES device, with the
// shipped copy shader registered under its name when asked.
class ImageFilterTest : public ShaderDrawing::ShaderDrawTest
{
protected:
    using Pixel = std::array<int, 4>;

    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        UseTextures();
        RenderTexture::InitializeClass();
        CreatePlayerTempRenderTexturePool();
        PassContext::CreateGlobal();
        m_Mapper = static_cast<ScriptMapper*>(
            ProduceObject(ScriptMapper::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kScriptMapperSlot, m_Mapper);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
            ReleaseAllTempRenderTextures();
            DestroyTempRenderTexturePool();
            PassContext::DestroyGlobal();
            for (Object* object : m_Owned)
                DeleteObjectAndFree(object);
            SetManagerInSlot(kScriptMapperSlot, nullptr);
            DeleteObjectAndFree(m_Mapper);
            RenderTexture::CleanupClass();
        }
        ShaderDrawTest::TearDown();
    }

    // Registers a shader built from a shipped program under its name, with its texture
    // properties.
    Shader* RegisterBuiltin(const char* name, const char* programFile,
                            std::initializer_list<const char*> textures = {"_MainTex"})
    {
        return RegisterProgram(name, imagefilterfixture::BuiltinProgram(programFile), textures);
    }

    // Registers a shader of the program text under its name, with its texture properties.
    Shader* RegisterProgram(const char* name, const std::string& program,
                            std::initializer_list<const char*> textures = {"_MainTex"})
    {
        using namespace ShaderDrawing;
        SerializedShader parsed = OnePassShader(name, {Variant(program)});
        for (const char* texture : textures)
        {
            SerializedProperty property;
            property.m_Name = texture;
            property.m_Type = 4;
            property.m_DefTexture.m_DefaultName = "white";
            property.m_DefTexture.m_TexDim = 2;
            parsed.m_Props.push_back(property);
        }
        Shader* shader = Build(parsed);
        m_Mapper->GetShaders().m_ObjectToName[PPtr<Shader>(shader)] = name;
        m_Mapper->GetShaders().RebuildNameIndex();
        return shader;
    }

    RenderTexture* Target(int colorFormat = 0)
    {
        auto* texture = static_cast<RenderTexture*>(
            ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.insert(m_Owned.begin(), texture);
        texture->ResetToDefaults();
        texture->SetWidth(kWidth);
        texture->SetHeight(kHeight);
        texture->SetFormat(colorFormat);
        texture->SetDepthFormat(0);
        texture->GetSettings().m_FilterMode = 0;
        EXPECT_TRUE(texture->Create());
        return texture;
    }

    // A point-filtered texture whose texel (x, y) has the colour the function gives.
    Texture2D* Painted(int width, int height, const std::function<ColorRGBA32(int, int)>& paint)
    {
        auto* texture = static_cast<Texture2D*>(
            ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(texture);
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(width, height, kTexFormatRGBA32, 0, 1, 1));
        std::vector<ColorRGBA32> texels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texels.push_back(paint(x, y));
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        texture->GetSettings().m_FilterMode = 0;
        texture->Apply(false, false);
        return texture;
    }

    // Fills the target (null: the back buffer) with one colour.
    void Fill(RenderTexture* target, float r, float g, float b)
    {
        RenderTexture::BindAsRenderTarget(target, 0, -1, 0, 0);
        const float colour[4] = {r, g, b, 1.0f};
        m_Device->ClearTarget(kGfxClearColor, colour, 1.0f, 0);
    }

    Pixel CentreOf(const RenderTexture& texture)
    {
        const std::vector<std::uint8_t> texels = ReadTextureImage(
            m_Device->Api(), FindTextureGLES(texture.GetTexID())->name, GL_TEXTURE_2D, kWidth, kHeight);
        const std::uint8_t* p = &texels[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Owned;
    PassContext m_Context;
};
