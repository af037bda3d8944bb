#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredLightRender.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Camera/DeferredPixelHelpers.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ShaderDrawing;

namespace
{
// Half the light's colour times N.L, the normal read from the G-buffer's normal target.
const char* kLightProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraGBufferTexture2;
uniform vec4 _LightColor;
uniform vec4 _LightDir;
out vec4 o_Colour;
void main()
{
    vec3 n = texture(_CameraGBufferTexture2, vec2(0.5)).xyz * 2.0 - 1.0;
    o_Colour = vec4(_LightColor.rgb * max(0.0, dot(normalize(n), -_LightDir.xyz)) * 0.5, 1.0);
}
#endif
)";


class DeferredLightRenderTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        UseTextures();
        RenderTexture::InitializeClass();
        m_Target = DeferredPixelHelpers::MakeTargetWithDepth(kWidth, kHeight);
        ASSERT_NE(m_Target, nullptr);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
            for (Material* material : m_Materials)
                DeleteObjectAndFree(material);
            DeleteObjectAndFree(m_Target);
            RenderTexture::CleanupClass();
        }
        ShaderDrawTest::TearDown();
    }

    // The G-buffer pass's stencil: deferred objects on the left half, an object of layer 3 on
    // the top right quarter, background below it.
    void WriteGBufferStencil(PassContext& context)
    {
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        const float black[4] = {0, 0, 0, 1};
        m_Device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
        Shader* solid = Build(OnePassShader("Test/Black", {Variant(SolidColourProgram("0.0, 0.0, 0.0, 1.0"))}));
        const ParsedShader* form = solid->GetRuntimeForm();
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        Chromaform::SubProgram* selected[PassState::kStageCount] = {};
        GfxStencilState write;
        write.stencilEnable = 1;
        write.writeMask = 0xEF;
        write.front.pass = write.back.pass = kStencilOpReplace;
        const struct
        {
            RectInt rect;
            int reference;
        } regions[] = {{{0, 0, kWidth / 2, kHeight}, 0x80}, {{kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2}, 0x81}};
        for (const auto& region : regions)
        {
            pass.Apply(0, nullptr, context, solid, 0, selected);
            m_Device->BindStencilStateObject(m_Device->MakeStencilStateObject(write), region.reference);
            m_Device->SetScissorRectOn(region.rect);
            DrawQuad();
        }
        m_Device->SetScissorOff();
    }

    Material* LightMaterial()
    {
        SerializedShader parsed = OnePassShader("Test/DeferredLight", {Variant(kLightProgram)});
        DeferredPixelHelpers::UseBlendProperties(parsed, 1.0f, 1.0f);
        m_Materials.push_back(Material::CreateWithShader(Build(parsed), 0));
        return m_Materials.back();
    }

    // The red channel of the light target, bottom row first.
    std::vector<int> RedChannel()
    {
        return DeferredPixelHelpers::RedChannelOf(m_Device->Api(), *m_Target, kWidth, kHeight);
    }

    RenderTexture* m_Target = nullptr;
    std::vector<Material*> m_Materials;
};
} // namespace

TEST_F(DeferredLightRenderTest, DirectionalLightAddsToDeferredPixelsOfTheLayersItLights)
{
    PassContext context;
    WriteGBufferStencil(context);
    Texture2D* normals = SolidTexture(128, 255, 128); // facing up
    context.properties->SetTextureValue(PropertyIdForName("_CameraGBufferTexture2"), EnvironmentOf(*normals));

    SharedLightData* sun = SharedLightData::Create(kMemTest);
    sun->m_Type = kLightDirectional;
    sun->m_CullingMask = ~(1u << 3);
    Matrix4x4f frame;
    frame.SetAxesAndPosition(Vector3f(0, 10, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
    sun->UpdateTransform(frame);
    sun->Precalc();
    SharedLightData* mixed = SharedLightData::Create(kMemTest);
    mixed->m_Type = kLightDirectional;
    mixed->UpdateTransform(frame);
    mixed->Precalc();
    ActiveLight sunRecord;
    sunRecord.light = sun;
    sunRecord.cullingMask = sun->m_CullingMask;
    ActiveLight mixedRecord;
    mixedRecord.light = mixed;
    mixedRecord.lightmapMode = ActiveLight::kMixed; // lights dynamic objects only: none here

    LayerStencilTable layers;
    BuildLayerStencilTable(layers, 1u << 3);
    DeferredLightPassSettings settings;
    settings.lightMaterial = LightMaterial();
    settings.layers = &layers;
    settings.camera.hdr = true;
    settings.camera.worldToCamera.SetIdentity();
    settings.camera.projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    settings.camera.nearClip = 0.3f;
    settings.camera.farClip = 100.0f;
    DeferredLightEntry sunEntry;
    sunEntry.light = &sunRecord;
    DeferredLightEntry mixedEntry;
    mixedEntry.light = &mixedRecord;

    RenderDeferredLight(sunEntry, settings, context);
    RenderDeferredLight(mixedEntry, settings, context);
    EXPECT_TRUE(context.keywords.IsEnabled(ShaderKeyword::Create("DIRECTIONAL")));

    const std::vector<int> red = RedChannel();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const int value = red[std::size_t(y * kWidth + x)];
            if (x < kWidth / 2)
                EXPECT_NEAR(value, 128, 2) << x << ", " << y; // lit once: the mixed light adds nothing
            else
                EXPECT_EQ(value, 0) << x << ", " << y; // excluded layer and background
        }
    sun->Release();
    mixed->Release();
}
