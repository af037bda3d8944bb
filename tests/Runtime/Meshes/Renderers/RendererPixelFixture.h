#pragma once

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Renderers drawn through their render nodes on the GL ES device into a colour surface, with a
// fixed view and projection that show x and y from about -0.17 to 1.17, and read back.
inline constexpr int kGlslEs3 = kShaderGpuProgramGLSLFirst + 2;

// Placed by the object's world matrix and the view-projection, drawn in "_Color".
inline const char* const kPlacedColourProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 o_Colour;
void main() { o_Colour = _Color; }
#endif
)";

// A GL ES 3 program of one text for both stages that reads _MainTex or _Color.
inline SerializedSubProgram Variant(const char* text, bool textured)
{
    SerializedSubProgram variant;
    variant.m_GpuProgramType = kGlslEs3;
    variant.m_ProgramCode.Resize(std::strlen(text));
    std::memcpy(variant.m_ProgramCode.data(), text, std::strlen(text));
    if (textured)
        variant.AddTextureParam("_MainTex", 0, 0, 2);
    else
        variant.AddVectorParam("_Color", 0, 0, 0, 4);
    return variant;
}

inline SerializedShader OnePassShader(const char* name, const char* text, bool textured)
{
    SerializedPass pass;
    pass.m_ProgramMask = 0x6;
    for (int stage = 1; stage <= 2; ++stage)
        pass.m_Programs[stage].m_SubPrograms.push_back(Variant(text, textured));
    pass.m_State.culling = {float(kCullOff), -1};
    SerializedSubShader subShader;
    subShader.m_Passes.push_back(pass);
    SerializedShader parsed;
    parsed.m_Name = name;
    parsed.m_SubShaders.push_back(subShader);
    SerializedProperty colour;
    colour.m_Name = "_Color";
    colour.m_Type = 0;
    colour.m_DefValue[0] = colour.m_DefValue[1] = colour.m_DefValue[2] = colour.m_DefValue[3] = 1;
    parsed.m_Props.push_back(colour);
    return parsed;
}

class RendererPixelTest : public GlesDeviceTest
{
protected:
    struct Scene : RendererSceneTest
    {
        void TestBody() override {}
        void RegisterExtraClasses() override
        {
            RegisterShaderClasses();
            RegisterTextureClasses();
        }
        using RendererSceneTest::Get;
        using RendererSceneTest::m_Assets;
        using RendererSceneTest::MakeMesh;
        using RendererSceneTest::Make;
        using RendererSceneTest::PrepareForCulling;
        using RendererSceneTest::SetUp;
        using RendererSceneTest::TearDown;
        using RendererSceneTest::TransformOf;
        using RendererSceneTest::m_GameObjects;
    } m_Scene;

    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Scene.SetUp();
        Texture::InitializeClass();
        ShaderTagRegistry::Cleanup();
        ShaderTagRegistry::Initialize();
        Matrix4x4f view = Matrix4x4f::identity;
        view[12] = -0.5f;
        view[13] = -0.5f;
        Matrix4x4f projection = Matrix4x4f::identity;
        projection[0] = projection[5] = 1.5f;
        projection[10] = 0.1f;
        m_Device->StoreViewMatrix(view);
        m_Device->StoreProjectionMatrix(projection);
        m_Target = m_Device->MakeColorSurface(m_Device->AllocateTextureId(), m_Width, m_Height, 1, 1,
                                              kTexDim2D, kRTFormatARGB32, 0);
        ASSERT_NE(m_Target, nullptr);
        RenderTargetSetup setup;
        setup.color[0] = m_Target;
        setup.colorCount = 1;
        setup.flags = 0x10;
        m_Device->BindRenderTargets(setup);
        m_Device->SetViewportRect({0, 0, m_Width, m_Height});
    }

    void TearDown() override
    {
        if (m_Device)
        {
            m_Scene.TearDown();
            Texture::CleanupClass();
            Shader::ShutdownErrorForm();
            ScopedLogCapture quiet;
            m_Device->DropRenderSurface(m_Target);
        }
        GlesDeviceTest::TearDown();
    }

    Shader* BuildShader(const char* name, const char* text, bool textured)
    {
        Object* object =
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Scene.m_Assets.push_back(object);
        auto* shader = static_cast<Shader*>(object);
        *shader->GetParsedForm() = OnePassShader(name, text, textured);
        shader->PrepareOnLoadThread();
        shader->EnsureBuilt();
        return shader;
    }


    // The node's world matrix, then each material's first pass applied before the node draws
    // the material's sub-mesh: the render loop's share, by hand.
    void DrawNode(const RenderNodeQueue& queue, std::uint32_t n, std::uint32_t channels)
    {
        const QueuedRenderNode& node = queue.GetNode(n);
        m_Device->SetWorldMatrixAndKind(node.transform.worldMatrix,
                                        int(node.transform.transformType));
        PassContext context;
        for (std::uint32_t m = 0; m < node.materialCount; ++m)
        {
            SharedMaterialData& data = *node.materials[m].data;
            const ParsedShader* form = data.shader->GetRuntimeForm();
            ASSERT_NE(form, nullptr);
            ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
            ASSERT_NE(Material::ApplyPassWithSharedData(data, context, data.shader, pass, 0, 0,
                                                        nullptr),
                      -1);
            node.draw(queue, n, channels, node.renderer->SubMeshIndexForMaterial(int(m)));
        }
    }

    RgbaImage Read()
    {
        const std::vector<std::uint8_t> bottomUp =
            ReadTextureImage(m_Device->Api(), FindTextureGLES(m_Target->textureID)->name,
                             GL_TEXTURE_2D, m_Width, m_Height);
        RgbaImage image{m_Width, m_Height, std::vector<std::uint8_t>(bottomUp.size())};
        const std::size_t row = std::size_t(m_Width) * 4;
        for (int y = 0; y < m_Height; ++y)
            std::memcpy(&image.pixels[y * row], &bottomUp[(m_Height - 1 - y) * row], row);
        return image;
    }

    int m_Width = kWidth;
    int m_Height = kHeight;
    RenderSurfaceBase* m_Target = nullptr;
};
