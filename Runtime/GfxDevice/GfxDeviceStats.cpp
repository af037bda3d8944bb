#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <chrono>

namespace
{
double SecondsNow()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
} // namespace

void GfxDeviceStats::SetScreenStats(int width, int height, int colorBytes, int depthBytes,
                                    int stencilBytes)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    const int values[3] = {colorBytes, depthBytes, stencilBytes};
    for (int i = 0; i < 3; ++i)
        if (values[i] >= 0)
            m_PixelBytes[i] = values[i];
    m_ScreenBytes = width * height * (m_PixelBytes[0] + m_PixelBytes[1] + m_PixelBytes[2]);
}

void GfxDeviceStats::ResetFrame()
{
    m_Draws = DrawStats();
    m_RenderTime = 0.0f;
}

void GfxDeviceStats::BeginTiming()
{
    m_TimingStart = SecondsNow();
    m_TimingRunning = true;
}

void GfxDeviceStats::EndTiming()
{
    if (!m_TimingRunning)
        return;
    m_RenderTime += static_cast<float>(SecondsNow() - m_TimingStart);
    m_TimingRunning = false;
}

void GfxDevice::CountSetPassCall()
{
    ++m_FrameStats->GetDrawStats().setPassCalls;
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
    *m_SavedFrameStats = *m_FrameStats;
}

void GfxDevice::RestoreFrameStats()
{
    *m_FrameStats = *m_SavedFrameStats;
}

void GfxDevice::SyncFrameStats() {}
