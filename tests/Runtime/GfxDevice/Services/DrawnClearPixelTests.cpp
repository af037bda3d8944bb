#include "Runtime/GfxDevice/Services/DrawingServices.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace ShaderDrawing;

namespace
{
class DrawnClearTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        Shader::SetBuiltinShaderFinder(&ShaderDrawing::FindTestClearShader);
        m_Target = BindWholeColorTarget();
        ASSERT_NE(m_Target, nullptr);
    }

    // The clear shader the engine finds (made before its first use, which keeps it).
    void UseClearShader(std::size_t passes)
    {
        ShaderDrawing::TestClearShader() = Build(ClearShaderForm(passes));
    }
    void TearDown() override
    {
        Shader::SetBuiltinShaderFinder(nullptr);
        ShaderDrawing::TestClearShader() = nullptr;
        DropBoundColorTarget(m_Target);
        ShaderDrawTest::TearDown();
    }

    std::array<int, 4> PixelAt(int x, int y)
    {
        std::uint8_t pixel[4] = {};
        GLint draw = 0;
        GL().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw));
        GL().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    RenderSurfaceBase* m_Target = nullptr;
};
} // namespace

TEST_F(DrawnClearTest, APartialViewportIsClearedByDrawingTheClearShaderOverIt)
{
    const float blue[4] = {0, 0, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    UseClearShader(8);
    m_Device->SetViewportRect({0, 0, kWidth, kHeight});
    m_Device->ClearTarget(kGfxClearAll, blue, 1.0f, 0);
    m_Device->SetViewportRect({0, 0, kWidth / 2, kHeight});
    ASSERT_EQ(ChooseClearPath(*m_Device), ClearPath::Drawing);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(5, 0, 0));
    m_Device->StoreViewMatrix(view);
    ClearActiveRenderTarget(*m_Device, 1, red, 1.0f, 0);
    EXPECT_EQ(PixelAt(1, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(kWidth / 2 - 1, kHeight - 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(kWidth / 2 + 1, 1), (std::array<int, 4>{0, 0, 255, 255}));
    // The device's matrices are as they were.
    EXPECT_EQ(m_Device->FetchViewMatrix().m_Data[12], 5.0f);
}

TEST_F(DrawnClearTest, WithoutEightPassesNothingIsDrawn)
{
    const float blue[4] = {0, 0, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    UseClearShader(1);
    m_Device->SetViewportRect({0, 0, kWidth, kHeight});
    ClearActiveRenderTarget(*m_Device, kGfxClearAll, blue, 1.0f, 0);
    m_Device->SetViewportRect({0, 0, kWidth / 2, kHeight});
    ClearActiveRenderTarget(*m_Device, 1, red, 1.0f, 0);
    EXPECT_EQ(PixelAt(1, 1), (std::array<int, 4>{0, 0, 255, 255}));
}
