#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxTransformState.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <gtest/gtest.h>

namespace
{
// Every operation with a base body, called on a device that only supplies the pure ones, with
// the empty or null arguments a featureless caller would pass: none may crash or leave the
// device unusable.
TEST(GfxDeviceBase, EveryBaseBodyIsSafeToCallAtAnyTime)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    GfxDevice& gfx = device;
    const Matrix4x4f identity = Matrix4x4f::identity;
    TextureUploadDesc upload;
    RectInt rect{0, 0, 4, 4};

    gfx.ResetCachedState();
    gfx.PrepareForNativePlugin();
    gfx.ResumeAfterNativePlugin();
    EXPECT_EQ(gfx.GetContextApiLevel(), 0);
    gfx.SelectCapsTier(1);
    gfx.SetFrameQueueDepth(2);
    gfx.IssueBlendBarrier();
    gfx.SetStencilRefExtraBits(0);
    gfx.SetWorldMatrixAndKind(identity, 0);
    gfx.UpdateDerivedMatrices();
    gfx.UploadConstantBuffer(1, 0, nullptr);
    EXPECT_EQ(gfx.BuildGpuProgram(kShaderGpuProgramNone, GpuProgramSource()), nullptr);
    gfx.ReleaseGpuProgram(nullptr);
    gfx.DrawBufferRanges(nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
    gfx.DrawFromBuffersIndirect(nullptr, nullptr, nullptr, 0, nullptr, kPrimitiveTriangles, 0, 0);
    gfx.ScheduleVertexBufferFillJobs(nullptr, nullptr, 0);
    gfx.WaitGeometryFillJob(0x01000001u);
    gfx.WaitAllGeometryFillJobs();
    gfx.CompleteDeferredJobFences();
    gfx.CloseDynamicBatch(0);
    gfx.CountSetPassCall();
    gfx.ReleaseSharedData(nullptr);
    gfx.ReleaseSharedTextureData(nullptr);
    gfx.ReleaseSharedTempJobData(nullptr);
    EXPECT_EQ(gfx.MakeSkinPoseBuffer(), nullptr);
    gfx.DropSkinPoseBuffer(nullptr);
    gfx.FillSkinPoseBuffer(nullptr, nullptr, 0);
    gfx.ResolveDepthSurfaceInto(nullptr, nullptr);
    gfx.ClearPendingResolveOnActiveTargets();
    gfx.ClearSurfaceResolveFlag(nullptr);
    gfx.AliasSurfaceObject(nullptr, 0);
    gfx.SetSurfaceFlags(nullptr, 0);
    gfx.LoadTexture2DArrayLevels(1, upload);
    gfx.LoadTextureCubeArrayLevels(1, upload);
    gfx.GenerateSurfaceMips(nullptr);
    gfx.CopyTextureWhole(1, 2);
    gfx.CopyTextureElement(1, 0, 0, 2, 0, 0);
    gfx.CopyTextureRegion(1, 0, 0, rect, 2, 0, 0, 0, 0);
    gfx.UploadSparseTextureTile(1, 0, 0, 0, nullptr, 0, 0);
    gfx.FlushVertexDeclarationCache();
    gfx.AdvanceDynamicVBO(0);
    gfx.RecreateDynamicBuffers();
    gfx.FlushCommands();
    EXPECT_EQ(gfx.PlaceCpuFence(), 0u);
    EXPECT_EQ(gfx.NextCpuFenceValue(), 0u);
    gfx.WaitForCpuFence(0);
    gfx.AcquireContextOwnership();
    gfx.ReleaseContextOwnership();
    gfx.ImmediateBeginPrimitive(kPrimitiveQuads);
    gfx.ImmediateSetTexCoordAllUnits(0, 0, 0);
    gfx.ImmediateSetTexCoord(7, 0, 0, 0);
    gfx.ImmediateAddVertex(0, 0, 0);
    gfx.ImmediateEndAndDraw();
    gfx.FinishDrawCall();
    gfx.SwitchRenderContext(nullptr);
    gfx.ResetFrameStats();
    gfx.BeginFrameStats();
    gfx.EndFrameStats();
    gfx.SaveFrameStats();
    gfx.RestoreFrameStats();
    gfx.SyncFrameStats();
    gfx.SetTextureDebugName(1, "name");
    gfx.SetSurfaceDebugName(nullptr, nullptr);
    gfx.SetBufferDebugName(nullptr, nullptr);
    gfx.SetProgramDebugName(nullptr, nullptr);
    gfx.DrawSectionHook(1);
    gfx.DrawSectionHook(0);
    gfx.DebugHook168();
    gfx.FlushCommandQueue();
    EXPECT_EQ(gfx.NativeDeviceHandle(), nullptr);
    EXPECT_EQ(gfx.NativeTextureHandle(1), nullptr);
    EXPECT_EQ(gfx.NativeVertexBufferHandle(nullptr), nullptr);
    EXPECT_EQ(gfx.NativeIndexBufferHandle(nullptr), nullptr);
    EXPECT_EQ(gfx.NativeComputeBufferHandle(1), nullptr);
    EXPECT_EQ(gfx.UnwrapBuffer(nullptr), nullptr);
    gfx.RunNativePluginEvent(1);
    gfx.RunNativePluginEventWithData(nullptr, nullptr);
    gfx.WriteComputeBuffer(1, nullptr, 0);
    gfx.ReadComputeBuffer(1, nullptr, 0);
    gfx.SetComputeBufferCounter(1, 0);
    gfx.CopyComputeBufferCounter(1, 2, 0);
    gfx.BindRandomWriteTexture(0, 1, kTexDim2D, 0);
    gfx.BindRandomWriteBuffer(0, 1);
    gfx.ClearRandomWriteTargets();
    gfx.DropComputeProgram(nullptr);
    gfx.MakeComputeConstantBuffers(0, nullptr, nullptr);
    gfx.DropComputeConstantBuffers(0, nullptr);
    gfx.MakeComputeBuffer(1, 1, 4, 0);
    gfx.DropComputeBuffer(1);
    gfx.SetComputeUniform(nullptr, 0, 0, nullptr);
    gfx.FillComputeConstantBuffers(nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    gfx.BindComputeProgram(nullptr);
    gfx.DispatchCompute(nullptr, 1, 1, 1);
    gfx.DispatchComputeIndirect(nullptr, 1, 0);
    gfx.DrawProcedural(kPrimitiveTriangles, 3, 1);
    gfx.DrawProceduralIndirect(kPrimitiveTriangles, 1, 0);
    gfx.DrawProceduralIndexed(nullptr, kPrimitiveTriangles, 3, 1);
    gfx.DrawProceduralIndexedIndirect(nullptr, kPrimitiveTriangles, 1, 0);
    gfx.SetActiveStereoEye(1);
    gfx.ClearStereoEyeSelection();
    gfx.SetSinglePassStereoMode(1);
    gfx.StoreStereoViewport(Vector2f(1, 1), Vector2f(0, 0));
    gfx.NotifyVrDevice(1, nullptr);
    EXPECT_EQ(gfx.GetRecordingObject(), nullptr);
    EXPECT_EQ(gfx.SetTargetDisplay(1), 0);
    gfx.UpdateAsyncTextureUpload(0, nullptr, 0, 1);
    EXPECT_EQ(gfx.MakeSurfaceWrapper(), nullptr);
    gfx.WrapBackendSurface(nullptr, nullptr, 0);
    gfx.ReleaseSurfaceWrapper(nullptr);
    gfx.RunAsyncRenderCommands(0, nullptr, nullptr, nullptr, JobFence());
    GfxTransformState state;
    gfx.SaveTransformState(state);
    gfx.RestoreTransformState(state);
    gfx.CopyTransformStateFrom(device);

    // Still a working device afterwards.
    EXPECT_TRUE(gfx.IsDeviceUsable());
    gfx.OpenFrame();
    EXPECT_TRUE(gfx.IsInsideFrame());
    gfx.CloseFrame();
    RenderSurfaceBase* surface = gfx.MakeColorSurface(9, 2, 2, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(surface, nullptr);
    gfx.DropRenderSurface(surface);
    SetGfxDevice(nullptr);
}
} // namespace
