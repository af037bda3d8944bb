#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "tests/Runtime/Camera/CameraScenePixelFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
// The shipped copy program, writing the inverse of what it reads.
std::string InvertProgram()
{
    std::string program = imagefilterfixture::BuiltinProgram("blit-copy.glsl");
    const std::string copy = "o_Colour = texture(_MainTex, v_UV);";
    const std::size_t at = program.find(copy);
    if (at != std::string::npos)
        program.replace(at, copy.size(),
                        "o_Colour = vec4(vec3(1.0) - texture(_MainTex, v_UV).rgb, 1.0);");
    return program;
}

// Which filters a case puts on the camera and what its target shows at the centre.
struct FilterCase
{
    const char* name;
    bool opaque;
    bool final;
    std::array<int, 4> centre;
};
} // namespace

// A green box in front of a camera that renders into a texture; the native filters invert
// the image they are given through a material blit.
class CameraImageFilterTest : public CameraSceneTest, public ::testing::WithParamInterface<FilterCase>
{
protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        s_Invert = Material::CreateWithShader(RegisterProgram("Test/Invert", InvertProgram()), 0);
        m_Owned.push_back(s_Invert);
        s_Calls = 0;
        PlaceBox(Vector3f(0, 0, 8), Pixel{0, 255, 0, 255});
    }

    void TearDown() override
    {
        s_Invert = nullptr;
        CameraSceneTest::TearDown();
    }

    static void Invert(Object*, RenderTexture* source, RenderTexture* destination)
    {
        ++s_Calls;
        PassContext context;
        BlitWithMaterial(context, source, destination, 0, *s_Invert, -1, kBlitBindTarget, -1,
                         Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }

    // A filter of the component, in the opaque or the final list.
    static ImageFilter InvertFilter(Object* behaviour, bool opaque)
    {
        ImageFilter filter;
        filter.behaviour = behaviour;
        filter.callback = &Invert;
        filter.opaque = opaque;
        return filter;
    }

    static inline Material* s_Invert = nullptr;
    static inline int s_Calls = 0;
};

// Each filter runs once per render on the camera's image; without filters the image stays as
// the camera drew it, and no temporary is left with the pool.
TEST_P(CameraImageFilterTest, FiltersChangeTheCameraOutputOncePerRender)
{
    const FilterCase& c = GetParam();
    RenderTexture* target = SquareTarget(kWidth);
    m_Camera->SetTargetTexture(target);
    Object* transform = m_Camera->GetGameObject()->QueryTransform();
    if (c.opaque)
        m_Camera->AddImageFilter(InvertFilter(transform, true));
    if (c.final)
        m_Camera->AddImageFilter(InvertFilter(m_Camera, false));
    EXPECT_EQ(m_Camera->HasImageFilters(), c.opaque || c.final);
    StandaloneRenderCamera(*m_Camera, 0, nullptr, "");
    EXPECT_EQ(CentreOf(*target), c.centre);
    EXPECT_EQ(s_Calls, int(c.opaque) + int(c.final));
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
    m_Camera->RemoveImageFilter(transform);
    m_Camera->RemoveImageFilter(m_Camera);
    EXPECT_FALSE(m_Camera->HasImageFilters());
    StandaloneRenderCamera(*m_Camera, 0, nullptr, "");
    EXPECT_EQ(CentreOf(*target), (Pixel{0, 255, 0, 255})) << "after removing the filters";
    m_Camera->SetTargetTexture(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraImageFilterTest,
    ::testing::Values(FilterCase{"None", false, false, {0, 255, 0, 255}},
                      FilterCase{"Final", false, true, {255, 0, 255, 255}},
                      FilterCase{"Opaque", true, false, {255, 0, 255, 255}},
                      FilterCase{"OpaqueThenFinal", true, true, {0, 255, 0, 255}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// A camera of the back buffer with a filter renders into an intermediate texture; its final
// filter writes the back buffer, and the stack's resolve does not copy the unfiltered image
// over it.
TEST_F(CameraImageFilterTest, TheFinalFilterOfABackBufferCameraWritesTheBackBuffer)
{
    m_Screen.width = kWidth;
    m_Screen.height = kHeight;
    const auto backBufferCentre = [this] {
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        return CentrePixel();
    };
    StandaloneRenderCamera(*m_Camera, 0, nullptr, "");
    ASSERT_EQ(backBufferCentre(), (std::array<int, 4>{0, 255, 0, 255})) << "without a filter";
    m_Camera->AddImageFilter(InvertFilter(m_Camera, false));
    StandaloneRenderCamera(*m_Camera, 0, nullptr, "");
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(backBufferCentre(), (std::array<int, 4>{255, 0, 255, 255}));
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
}
