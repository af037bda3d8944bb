#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Web/TimeSinceStartup.h"

#include <chrono>

void GfxDeviceStats::SetScreenStats(int width, int height, int colorBytes, int depthBytes,
                                    int stencilBytes)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    const int given[3] = {colorBytes, depthBytes, stencilBytes};
    for (int i = 0; i < 3; ++i)
        if (given[i] >= 0)
            m_PixelBytes[i] = given[i];
    const std::int64_t bytes =
        std::int64_t(width) * height *
        (std::int64_t(m_PixelBytes[0]) + m_PixelBytes[1] + m_PixelBytes[2]);
    m_ScreenBytes = int(bytes);
}

std::uint64_t GfxDeviceStats::BatchTicks()
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void GfxDeviceStats::CountDynamicBatch(std::int32_t meshes, std::int32_t vertices,
                                       std::int32_t primitive, std::int32_t indices,
                                       std::uint64_t startTicks)
{
    ++m_Draws.dynamicBatches;
    m_Draws.dynamicBatchedMeshes += meshes;
    m_Draws.dynamicBatchTicks += BatchTicks() - startTicks;
    m_Draws.dynamicBatchedVertices += vertices;
    m_Draws.dynamicBatchedPrimitives += PrimitiveCountForIndices(primitive, indices);
}

void GfxDeviceStats::BeginTiming()
{
    BeginTiming(GetTimeSinceStartup());
}

void GfxDeviceStats::EndTiming()
{
    EndTiming(GetTimeSinceStartup());
}

void GfxDeviceStats::BeginTiming(double now)
{
    m_TimingRunning = true;
    m_TimingStart = now;
}

void GfxDeviceStats::EndTiming(double now)
{
    m_TimingRunning = false;
    m_RenderTime = float(double(m_RenderTime) + (now - m_TimingStart));
}

void GfxDeviceStats::Clear()
{
    for (std::uint64_t& total : m_Draws.frameTotals)
        total = 0;
    m_RenderTime = 0.0f;
}

void GfxDeviceStats::CopyFrom(const GfxDeviceStats& other)
{
    m_Draws = other.m_Draws;
    m_RenderTime = other.m_RenderTime;
    m_SavedWord = other.m_SavedWord;
}

void GfxDeviceStats::AddDraw(std::int32_t triangles, std::int32_t vertices, std::int32_t indices)
{
    ++m_Draws.drawCalls;
    ++m_Draws.batches;
    m_Draws.triangles += triangles;
    m_Draws.vertices += vertices;
    m_Draws.indices += indices;
}

void GfxDevice::CountSetPassCall()
{
    m_FrameStats->CountSetPassCall();
}

void GfxDevice::ResetFrameStats()
{
    m_FrameStats->ResetFrame();
}

void GfxDevice::BeginFrameStats()
{
    m_FrameStats->BeginTiming();
}

void GfxDevice::EndFrameStats()
{
    m_FrameStats->EndTiming();
}

void GfxDevice::SaveFrameStats()
{
    m_SavedFrameStats->CopyFrom(*m_FrameStats);
}

void GfxDevice::RestoreFrameStats()
{
    m_FrameStats->CopyFrom(*m_SavedFrameStats);
}

// The threaded client merges its worker's block here.
void GfxDevice::SyncFrameStats() {}
