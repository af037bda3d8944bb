#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Counts the buffers the base asks for, so that the scratch-buffer reuse shows.
class CountingDevice : public GfxDeviceNull
{
public:
    GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* data) override
    {
        ++made;
        lastSize = desc.size;
        lastData.assign(static_cast<const std::uint8_t*>(data),
                        static_cast<const std::uint8_t*>(data) + desc.size);
        return GfxDeviceNull::MakeGfxBuffer(desc, data);
    }
    void DestroyGfxBuffer(GfxBuffer* buffer) override
    {
        ++destroyed;
        GfxDeviceNull::DestroyGfxBuffer(buffer);
    }
    void PresentBackBuffer() override { ++presents; }

    int made = 0;
    int destroyed = 0;
    int presents = 0;
    std::uint32_t lastSize = 0;
    std::vector<std::uint8_t> lastData;
};

TEST(GfxDeviceNull, IsTheNullRendererAndAcceptsFrames)
{
    GfxDeviceNull device;
    EXPECT_EQ(device.GetRenderer(), kGfxRendererNull);
    EXPECT_TRUE(device.IsDeviceUsable());
    EXPECT_EQ(device.CanStartFrame(), 1);
    device.OpenFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    device.CloseFrame();
    EXPECT_FALSE(device.IsInsideFrame());
}

TEST(GfxDeviceNull, TheSameStateDescriptionGivesTheSameObject)
{
    GfxDeviceNull device;
    GfxBlendState blend;
    blend.renderTargets[0].srcBlend = kBlendSrcAlpha;
    blend.renderTargets[0].dstBlend = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* first = device.MakeBlendStateObject(blend);
    EXPECT_EQ(device.MakeBlendStateObject(blend), first);
    GfxBlendState other = blend;
    other.renderTargets[3].writeMask = 0;
    EXPECT_NE(device.MakeBlendStateObject(other), first);
    EXPECT_EQ(first->sourceState.renderTargets[0].srcBlend, kBlendSrcAlpha);

    GfxDepthState depth;
    depth.depthFunc = kFuncAlways;
    EXPECT_EQ(device.MakeDepthStateObject(depth), device.MakeDepthStateObject(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    EXPECT_EQ(device.MakeStencilStateObject(stencil), device.MakeStencilStateObject(stencil));
    GfxRasterState raster;
    raster.depthBias = 2;
    const DeviceRasterState* rasterObject = device.MakeRasterStateObject(raster);
    EXPECT_EQ(device.MakeRasterStateObject(raster), rasterObject);
    raster.cullMode = kCullOff;
    EXPECT_NE(device.MakeRasterStateObject(raster), rasterObject);

    device.BindStencilStateObject(device.MakeStencilStateObject(stencil), 7);
    EXPECT_EQ(device.GetBoundStencilRef(), 7);
}

TEST(GfxDeviceNull, ResetCachedStateForgetsTheOverridesAndTheImmediateVertex)
{
    GfxDeviceNull device;
    device.SetInvertedFrontFace(true);
    device.OverrideCullMode(kCullFront);
    device.ImmediateSetColor(0.5f, 0.25f, 0.0f, 0.0f);
    device.ImmediateSetNormal(0.0f, 1.0f, 0.0f);
    device.PrepareForNativePlugin();
    EXPECT_FALSE(device.IsInvertedFrontFace());
    EXPECT_EQ(device.GetCullOverride(), -1);
    const ImmediateVertex& current = device.GetImmediateModeRecorder().GetCurrentVertex();
    for (float channel : current.color)
        EXPECT_EQ(channel, 1.0f);
    EXPECT_EQ(current.normal[1], 0.0f);
}

TEST(GfxDeviceNull, BuffersKeepTheirContentsAndStayOnTheLiveListUntilDestroyed)
{
    GfxDeviceNull device;
    const int before = device.CountLiveBuffers();
    const std::uint8_t initial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GfxBufferDesc desc;
    desc.size = 8;
    GfxBuffer* buffer = device.MakeGfxBuffer(desc, initial);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(device.CountLiveBuffers(), before + 1);
    const std::uint8_t update[2] = {9, 9};
    device.UpdateGfxBuffer(buffer, update, 6, 2);
    auto* mapped = static_cast<std::uint8_t*>(device.BeginBufferWrite(buffer, 0, 8));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped[0], 1);
    EXPECT_EQ(mapped[7], 9);
    EXPECT_EQ(device.BeginBufferWrite(buffer, 4, 5), nullptr);
    device.DestroyGfxBuffer(buffer);
    EXPECT_EQ(device.CountLiveBuffers(), before);
}

TEST(GfxDeviceNull, ScratchBuffersGrowToPowersOfTwoAndAreReused)
{
    CountingDevice device;
    std::uint32_t elementSize = 0;
    GfxBuffer* tangents = device.GetBuiltinScratchBuffer(2, 5, elementSize);
    ASSERT_NE(tangents, nullptr);
    EXPECT_EQ(elementSize, 28u);
    EXPECT_EQ(device.lastSize, 224u);
    float firstElement[7];
    std::memcpy(firstElement, device.lastData.data() + 28 * 7, sizeof(firstElement));
    const float expected[7] = {0, 0, -1, 1, 0, 0, -1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(firstElement[i], expected[i]);

    EXPECT_EQ(device.GetBuiltinScratchBuffer(2, 8, elementSize), tangents);
    EXPECT_EQ(device.made, 1);
    device.GetBuiltinScratchBuffer(2, 9, elementSize);
    EXPECT_EQ(device.made, 2);
    EXPECT_EQ(device.destroyed, 1);
    EXPECT_EQ(device.lastSize, 16u * 28u);
}

TEST(GfxDeviceNull, ScratchBufferPatternsPerKind)
{
    CountingDevice device;
    std::uint32_t elementSize = 0;
    device.GetBuiltinScratchBuffer(0, 0, elementSize);
    EXPECT_EQ(elementSize, 8u);
    EXPECT_EQ(device.lastSize, 8u);
    const std::vector<std::uint8_t> white = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(device.lastData, white);
    device.GetBuiltinScratchBuffer(1, 1, elementSize);
    const std::vector<std::uint8_t> normals = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
    EXPECT_EQ(device.lastData, normals);
    EXPECT_EQ(device.GetBuiltinScratchBuffer(3, 4, elementSize), nullptr);
}

TEST(GfxDeviceNull, TheBaseAnswersOfAFeaturelessDevice)
{
    CountingDevice device;
    EXPECT_EQ(device.GetRenderJobBatchSize(), 128);
    EXPECT_GE(device.GetRenderJobWorkerCount(), 1);
    const SparseTextureTileSize tile = device.MakeSparseTexture(1, 64, 64, 4, 1);
    EXPECT_EQ(tile.width, 1);
    EXPECT_EQ(tile.height, 1);
    EXPECT_TRUE(device.TryRecoverDevice());
    EXPECT_TRUE(device.WorkerReadyForFrame());
    EXPECT_TRUE(device.QueryFeatureFlag213());
    EXPECT_EQ(device.QueryZero215(), 0);
    EXPECT_EQ(device.GetPendingUploadObject(), nullptr);
    EXPECT_EQ(device.GetDefaultRenderTextureFormat(), 0);
    EXPECT_EQ(device.GetDefaultHdrRenderTextureFormat(), 2);
    EXPECT_FALSE(device.HasRandomWriteTargets());
    EXPECT_EQ(device.BuildComputeProgram(nullptr, 0), nullptr);
    device.PresentBackBufferWithArg(-1);
    EXPECT_EQ(device.presents, 1);
    device.SetFrameQueueDepth(3);
    EXPECT_EQ(device.GetFrameQueueDepth(), 3);
    device.SetStencilRefExtraBits(0x30);
    EXPECT_EQ(device.GetStencilRefExtraBits(), 0x30u);
    RenderSurfaceBase* cell = nullptr;
    RenderSurfaceBase* backend = device.BackBufferColorSurface();
    device.WrapBackendSurface(&cell, backend, 0);
    EXPECT_EQ(cell, backend);
    device.ReleaseSurfaceWrapper(&cell);
    EXPECT_EQ(cell, nullptr);
}

TEST(GfxDeviceNull, RunNativePluginEventWithDataRunsBetweenTheResets)
{
    GfxDeviceNull device;
    struct Data
    {
        GfxDeviceNull* device;
        bool sawReset;
    } data{&device, false};
    device.OverrideCullMode(kCullFront);
    device.RunNativePluginEventWithData(
        [](void* userData)
        {
            auto* d = static_cast<Data*>(userData);
            d->sawReset = d->device->GetCullOverride() == -1;
            d->device->OverrideCullMode(kCullBack);
        },
        &data);
    EXPECT_TRUE(data.sawReset);
    EXPECT_EQ(device.GetCullOverride(), -1);
}

TEST(GfxDeviceNull, CallResetShadersReportsThatShadersCannotBeReloaded)
{
    GfxDeviceNull device;
    ScopedLogCapture capture;
    device.CallResetShaders(1 | 4);
    EXPECT_EQ(capture.Count(), 0u);
    device.CallResetShaders(2);
    EXPECT_TRUE(capture.Contains("Cannot reload shaders on this platform"));
}

class CountedShared : public ThreadSharedObject
{
public:
    explicit CountedShared(int& destroyed) : m_Destroyed(destroyed) {}
    ~CountedShared() override { ++m_Destroyed; }

private:
    int& m_Destroyed;
};

TEST(GfxDeviceNull, ReleasingSharedDataDropsOneReference)
{
    GfxDeviceNull device;
    int destroyed = 0;
    auto* shared = new CountedShared(destroyed);
    shared->Retain();
    device.ReleaseSharedData(shared);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(shared->RefCount(), 1);
    device.ReleaseSharedData(shared);
    EXPECT_EQ(destroyed, 1);
    device.ReleaseSharedData(nullptr);
}

} // namespace
