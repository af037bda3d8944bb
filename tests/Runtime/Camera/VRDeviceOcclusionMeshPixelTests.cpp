#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceState.h"
#include "tests/Runtime/Camera/CameraScenePixelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kSize = 16;

// The left half of the unit square, and a triangle naming a point the mesh does not have.
const float kPoints[] = {0, 0, 0.5f, 0, 0.5f, 1, 0, 1};
const std::int32_t kIndices[] = {0, 1, 2, 0, 2, 3, 0, 1, 9};
std::vector<int> g_BegunEyes;
std::vector<int> g_MeshEyes;

void GetOcclusionMesh(int eye, const float** points, int* pointCount, const std::int32_t** indices,
                      int* indexCount)
{
    g_MeshEyes.push_back(eye);
    *points = kPoints;
    *pointCount = 4;
    *indices = kIndices;
    *indexCount = 9;
}

void BeginOcclusionMesh(int eye)
{
    g_BegunEyes.push_back(eye);
}

bool InitializeWithMesh(VRDeviceState* state, bool)
{
    state->getOcclusionMesh = &GetOcclusionMesh;
    state->beginOcclusionMesh = &BeginOcclusionMesh;
    return true;
}

class VRDeviceOcclusionMeshTest : public CameraSceneTest
{
protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        ShaderDrawing::TestClearShader() = Build(ShaderDrawing::ClearShaderForm(8));
        Shader::SetBuiltinShaderFinder(&ShaderDrawing::FindTestClearShader);
        m_Target = SquareTarget(kSize);
        g_BegunEyes.clear();
        g_MeshEyes.clear();
    }

    void TearDown() override
    {
        if (m_Device)
        {
            Shader::SetBuiltinShaderFinder(nullptr);
            ShaderDrawing::TestClearShader() = nullptr;
        }
        CameraSceneTest::TearDown();
    }

    Pixel TargetPixel(int x)
    {
        const std::vector<std::uint8_t> texels =
            ReadTextureImage(m_Device->Api(), FindTextureGLES(m_Target->GetTexID())->name,
                             GL_TEXTURE_2D, kSize, kSize);
        const std::uint8_t* p = &texels[(std::size_t(kSize / 2) * kSize + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    RenderTexture* m_Target = nullptr;
};
} // namespace

// The device draws its mesh for the eye being rendered, black with alpha 0, only when the
// viewport covers the whole eye (the render viewport scale's share of the texture); triangles
// naming points the mesh lacks are left out.
TEST_F(VRDeviceOcclusionMeshTest, TheMeshIsDrawnOnlyOverAWholeEye)
{
    VRDeviceDefinition definition;
    std::memset(&definition, 0, sizeof definition);
    definition.initialize = &InitializeWithMesh;
    const struct
    {
        const char* name;
        bool active;
        bool inEye;
        float scale;
        Rectf viewport;
        bool drawn;
    } cases[] = {
        {"whole eye", true, true, 1.0f, {0, 0, 1, 1}, true},
        {"inactive device", false, true, 1.0f, {0, 0, 1, 1}, false},
        {"outside an eye", true, false, 1.0f, {0, 0, 1, 1}, false},
        {"part of the eye", true, true, 1.0f, {0, 0, 0.5f, 1}, false},
        {"scaled whole eye", true, true, 0.5f, {0, 0, 0.5f, 0.5f}, true},
        {"unscaled viewport at scale 0.5", true, true, 0.5f, {0, 0, 1, 1}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VRDevice device(definition);
        ASSERT_TRUE(device.Initialize(true));
        device.SetActive(c.active);
        device.SetRenderViewportScale(c.scale);
        g_BegunEyes.clear();
        g_MeshEyes.clear();
        Fill(m_Target, 0.5f, 0.5f, 0.5f);
        if (c.inEye)
            device.BeginEye(*m_Camera, 1);
        device.DrawOcclusionMesh(c.viewport);
        device.EndEye(*m_Camera, 1);
        const Pixel grey{128, 128, 128, 255};
        const Pixel masked{0, 0, 0, 0};
        EXPECT_EQ(TargetPixel(2), c.drawn ? masked : grey);
        EXPECT_EQ(TargetPixel(kSize - 3), grey);
        EXPECT_EQ(g_BegunEyes, c.drawn ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(g_MeshEyes, c.drawn ? std::vector<int>{1} : std::vector<int>{});
        device.Shutdown();
    }
}
