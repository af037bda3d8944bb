#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Camera/CameraTargetPixelFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace ShaderDrawing;

namespace
{
constexpr int kMotionVectorTexture = 15;

std::string PlacedProgram(const char* colour)
{
    return std::string(R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
out highp vec4 o_Colour;
void main() { o_Colour = vec4()") +
           colour + "); }\n#endif\n";
}

// An orthographic camera at the origin looking along +z over the target; two squares at
// z = 5, the left one moved since the last frame, the right one still; the graphics settings'
// motion-vector shader writes (0.5, 0.125) for the camera's motion into a render texture
// (pass 1), (1, 1) into its own depth (pass 2) and (0.25, 0.75) for objects.
class MotionVectorPassTest : public CameraTargetPixelTest
{
protected:
    void RegisterExtraClasses() override { RegisterGraphicsSettingsClass(); }

    void SetUp() override
    {
        CameraTargetPixelTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(1.0f);
        m_Camera->SetAspect(1.0f);
        m_Camera->SetNearClipPlane(0.3f);
        m_Camera->SetFarClipPlane(20.0f);
        m_Camera->SetCurrentTargetTexture(m_Target);
        m_Settings = static_cast<GraphicsSettings*>(
            ProduceObject(GraphicsSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->ResetToDefaults();
        SetManagerInSlot(kGraphicsSettingsSlot, m_Settings);
        m_Settings->GetBuiltinShader(GraphicsSettings::kMotionVectors).m_Shader =
            PPtr<Shader>(BuildMotionShader());
        m_Plain = Material::CreateWithShader(
            Build(OnePassShader("Test/Plain", {Variant(PlacedProgram("1.0, 0.0, 1.0, 1.0"))})), 0);
        if (PassContext::GetGlobal() == nullptr)
        {
            PassContext::CreateGlobal();
            m_OwnsGlobal = true;
        }
        for (float x : {-0.5f, 0.5f})
            AddSquareNode(m_Plain, Vector3f(x, 0, 5), 0.4f).block.settings =
                kMotionVectorsPerObject << RendererSettingsBits::kMotionVectorsShift;
        // The left square moved since the last frame.
        m_Nodes.GetNode(0).transform.previousWorldMatrix.m_Data[12] += 0.1f;
        RenderManager::SetCurrentCamera(m_Camera, &m_Stack);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            RenderManager::SetCurrentCamera(nullptr, nullptr);
            m_Stack.ReleaseTemporaries();
            m_Nodes.Clear();
            if (m_OwnsGlobal)
                PassContext::DestroyGlobal();
            SetManagerInSlot(kGraphicsSettingsSlot, nullptr);
            DeleteObjectAndFree(m_Settings);
            DeleteObjectAndFree(m_Plain);
        }
        CameraTargetPixelTest::TearDown();
    }

    Shader* BuildMotionShader()
    {
        SerializedShader parsed =
            OnePassShader("Hidden/Motion", {Variant(PlacedProgram("0.25, 0.75, 0.0, 1.0"))});
        SerializedPass objects = parsed.m_SubShaders[0].m_Passes[0];
        objects.m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
            ShaderTagNameToId("MotionVectors");
        parsed.m_SubShaders[0].m_Passes.clear();
        parsed.m_SubShaders[0].m_Passes.push_back(objects);
        // The camera's motion covers the view without writing depth.
        for (const char* colour : {"0.5, 0.125, 0.0, 1.0", "1.0, 1.0, 0.0, 1.0"})
        {
            SerializedPass camera =
                OnePassShader("", {Variant(PlacedProgram(colour))}).m_SubShaders[0].m_Passes[0];
            camera.m_State.zTest = {float(kFuncAlways), -1};
            camera.m_State.zWrite = {0.0f, -1};
            parsed.m_SubShaders[0].m_Passes.push_back(camera);
        }
        for (SerializedPass& pass : parsed.m_SubShaders[0].m_Passes)
            pass.m_State.culling = {float(kCullOff), -1};
        return Build(parsed);
    }

    // Runs the pass after clearing the camera's target.
    void RenderPass()
    {
        BindClearedTarget();
        RenderLoopContext* context = new RenderLoopContext();
        context->camera = m_Camera;
        context->nodeQueue = &m_Nodes;
        context->opaque = m_Queue;
        SceneCullingOutput culling;
        RenderMotionVectors(*context, culling);
        context->nodeQueue = nullptr;
        context->Release();
    }

    // The red and green of the motion texture at a pixel (bottom row first).
    std::array<float, 2> MotionAt(const RenderTexture& motion, int x, int y)
    {
        GLEntryPoints& gl = GL();
        GLint previous = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                  FindTextureGLES(motion.GetTexID())->name, 0);
        float pixel[4] = {-1, -1, -1, -1};
        gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, pixel);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        gl.glDeleteFramebuffers(1, &framebuffer);
        return {pixel[0], pixel[1]};
    }

    GraphicsSettings* m_Settings = nullptr;
    Material* m_Plain = nullptr;
    CameraStackRenderingState m_Stack;
    bool m_OwnsGlobal = false;
};
} // namespace

// A camera asking for motion vectors into a render texture: the camera's motion covers the
// view, the moved square is redrawn with the object pass and the still one is not; the texture
// is published and the camera's target is bound again.
TEST_F(MotionVectorPassTest, CameraMotionThenMovedObjectsIntoThePublishedTexture)
{
    ASSERT_TRUE(GetGraphicsCaps().SupportsRenderTextureFormat(13));
    m_Camera->SetDepthTextureMode(kDepthTextureDepth | kDepthTextureMotionVectors);
    RenderPass();
    RenderTexture* motion = m_Stack.builtinTextures[kMotionVectorTexture];
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(m_Device->ActiveColorSurfaceAt(0), m_Target->ColorSurface());
    const TextureEnvironment* published = PassContext::GetGlobal()->properties->FindTexture(
        PropertyIdForName("_CameraMotionVectorsTexture"));
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->textureID, motion->GetTexID());
    const struct
    {
        const char* where;
        int x, y;
        float red, green;
    } pixels[] = {{"moved square", 4, 8, 0.25f, 0.75f},
                  {"still square", 12, 8, 0.5f, 0.125f},
                  {"corner", 0, 15, 0.5f, 0.125f}};
    for (const auto& p : pixels)
    {
        SCOPED_TRACE(p.where);
        const std::array<float, 2> value = MotionAt(*motion, p.x, p.y);
        EXPECT_FLOAT_EQ(value[0], p.red);
        EXPECT_FLOAT_EQ(value[1], p.green);
    }
}

// Without the motion-vector bit, or without a motion-vector shader, the pass draws nothing.
TEST_F(MotionVectorPassTest, NothingWithoutTheModeOrTheShader)
{
    m_Camera->SetDepthTextureMode(kDepthTextureDepth);
    RenderPass();
    EXPECT_EQ(m_Stack.builtinTextures[kMotionVectorTexture], nullptr);
    m_Camera->SetDepthTextureMode(kDepthTextureDepth | kDepthTextureMotionVectors);
    m_Settings->GetBuiltinShader(GraphicsSettings::kMotionVectors).m_Shader = PPtr<Shader>();
    RenderPass();
    EXPECT_EQ(m_Stack.builtinTextures[kMotionVectorTexture], nullptr);
}
