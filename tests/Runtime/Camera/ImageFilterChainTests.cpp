#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"

#include <gtest/gtest.h>

namespace
{
struct Step
{
    RenderTexture* source;
    RenderTexture* destination;
    int destinationFormat;
    std::string destinationName;
};

// Every filter records what it was given and paints its destination green.
std::vector<Step> g_Steps;
GfxDevice* g_Device = nullptr;

void RecordingFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    g_Steps.push_back({source, destination, destination ? destination->GetColorFormat() : -1,
                       destination ? destination->GetName() : ""});
    RenderTexture::BindAsRenderTarget(destination, 0, -1, 0, 0);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    g_Device->ClearTarget(kGfxClearColor, green, 1.0f, 0);
}

ImageFilter Filter(bool transformsToLDR = false)
{
    ImageFilter filter;
    filter.callback = &RecordingFilter;
    filter.transformsToLDR = transformsToLDR;
    return filter;
}

class ImageFilterChainTest : public ImageFilterTest
{
protected:
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterBuiltin("Hidden/BlitCopy", "blit-copy.glsl");
        g_Steps.clear();
        g_Device = m_Device.get();
    }

    static std::size_t HandedOut() { return GetTempRenderTexturePool()->HandedOutCount(); }

    ImageFilterStackTargets m_Stack;
};
} // namespace

TEST_F(ImageFilterChainTest, WithoutFiltersTheSourceIsCopiedOnlyIntoAnotherTarget)
{
    RenderTexture* source = Target();
    RenderTexture* destination = Target();
    Fill(source, 1, 0, 0);
    Fill(destination, 0, 0, 1);
    ImageFilters::RunFilterChain(m_Context, destination, destination, {}, m_Stack);
    EXPECT_EQ(CentreOf(*destination), (Pixel{0, 0, 255, 255})) << "the same target: nothing";
    m_Stack.firstCameraPixelRect = {0, 0, kWidth, kHeight};
    ImageFilters::RunFilterChain(m_Context, source, destination, {}, m_Stack);
    EXPECT_EQ(CentreOf(*destination), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(GetTempRenderTexturePool()->CreatedCount(), 0);
}

// A single filter on the camera's own target reads it, writes a temporary that is copied back
// into the target through the copy shader, and the temporary goes back to the pool.
TEST_F(ImageFilterChainTest, AnInPlaceFilterWritesATemporaryThatIsCopiedBackAndReleased)
{
    RenderTexture* target = Target();
    Fill(target, 1, 0, 0);
    m_Stack.finalTargetForced = target;
    m_Stack.targetForCamera = target;
    const ImageFilterList filters = {Filter()};
    EXPECT_EQ(ImageFilters::RenderOpaqueImageFilters(m_Context, filters, m_Stack), target);
    ASSERT_EQ(g_Steps.size(), 1u);
    EXPECT_EQ(g_Steps[0].source, target);
    ASSERT_NE(g_Steps[0].destination, nullptr);
    EXPECT_NE(g_Steps[0].destination, target);
    EXPECT_EQ(g_Steps[0].destinationName, "ImageEffects Temp");
    EXPECT_EQ(CentreOf(*target), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(HandedOut(), 0u);
}

// HDR source, three filters, the second turning the image into LDR, the back buffer as the
// destination: the first temporary is HDR, the second LDR, and the last filter draws straight
// into the back buffer; the source is never released, every temporary once.
TEST_F(ImageFilterChainTest, AnLdrFilterMakesTheFollowingTemporariesLdr)
{
    constexpr int kHalfFloat = 2;
    RenderTexture* source = Target(kHalfFloat);
    const ImageFilterList filters = {Filter(), Filter(true), Filter()};
    ImageFilters::RunFilterChain(m_Context, source, nullptr, filters, m_Stack);
    ASSERT_EQ(g_Steps.size(), 3u);
    EXPECT_EQ(g_Steps[0].source, source);
    EXPECT_TRUE(ImageFilters::IsFloatColorFormat(g_Steps[0].destinationFormat))
        << g_Steps[0].destinationFormat;
    EXPECT_FALSE(ImageFilters::IsFloatColorFormat(g_Steps[1].destinationFormat))
        << g_Steps[1].destinationFormat;
    EXPECT_EQ(g_Steps[1].source, g_Steps[0].destination);
    EXPECT_EQ(g_Steps[2].source, g_Steps[1].destination);
    EXPECT_EQ(g_Steps[2].destination, nullptr);
    EXPECT_EQ(HandedOut(), 0u);
    EXPECT_TRUE(source->IsCreated());
}

// From the back buffer the first temporary takes the size of the camera being rendered; with
// no camera the pool cannot size it and the filter is handed null.
TEST_F(ImageFilterChainTest, AChainFromTheBackBufferStartsWithACameraSizedTemporary)
{
    RenderTexture* destination = Target();
    const ImageFilterList filters = {Filter(), Filter()};
    ImageFilters::RunFilterChain(m_Context, nullptr, destination, filters, m_Stack);
    ASSERT_EQ(g_Steps.size(), 2u);
    EXPECT_EQ(g_Steps[0].destination, nullptr);

    g_Steps.clear();
    RegisterCameraClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    auto* camera = static_cast<Camera*>(
        ProduceObject(Camera::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    camera->ResetToDefaults();
    camera->SetTargetTexture(Target());
    camera->SetNormalizedViewportRect(Rectf{0, 0, 0.5f, 0.25f});
    RenderManager::SetCurrentCamera(camera);
    ImageFilters::RunFilterChain(m_Context, nullptr, destination, filters, m_Stack);
    RenderManager::SetCurrentCamera(nullptr);
    DeleteObjectAndFree(camera);
    ASSERT_EQ(g_Steps.size(), 2u);
    ASSERT_NE(g_Steps[0].destination, nullptr);
    EXPECT_EQ(g_Steps[0].destination->Width(), kWidth / 2);
    EXPECT_EQ(g_Steps[0].destination->Height(), kHeight / 4);
    EXPECT_EQ(g_Steps[1].destination, destination);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_F(ImageFilterChainTest, TheFinalFiltersHandTheCameraTheStacksDestinationWhenItIsAlone)
{
    RenderTexture* intermediate = Target();
    RenderTexture* final = Target();
    RenderTexture* next = Target();
    m_Stack.finalTargetForced = intermediate;
    m_Stack.finalTarget = final;
    m_Stack.destination = final;
    m_Stack.targetForCamera = next;
    const ImageFilterList filters = {Filter()};
    EXPECT_EQ(ImageFilters::RenderImageFilters(m_Context, filters, m_Stack), final);
    ASSERT_EQ(g_Steps.size(), 1u);
    EXPECT_EQ(g_Steps[0].source, intermediate);
    EXPECT_EQ(g_Steps[0].destination, final);
    m_Stack.firstCameraIsLast = false;
    EXPECT_EQ(ImageFilters::RenderImageFilters(m_Context, filters, m_Stack), next);
}
