#include "Runtime/GfxDevice/GfxDeviceStats.h"

void GfxDeviceStats::SetScreenStats(int width, int height, int colorBytes, int depthBytes,
                                    int extraBytes)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    const int given[3] = {colorBytes, depthBytes, extraBytes};
    for (int i = 0; i < 3; ++i)
        if (given[i] >= 0)
            m_BytesPerPixel[i] = given[i];
    const std::int64_t bytes = std::int64_t(width) * height *
                               (std::int64_t(m_BytesPerPixel[0]) + m_BytesPerPixel[1] +
                                m_BytesPerPixel[2]);
    m_ScreenBytes = int(bytes);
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
    for (std::uint64_t& total : m_Counters.frameTotals)
        total = 0;
    m_RenderTime = 0.0f;
}

void GfxDeviceStats::CopyFrom(const GfxDeviceStats& other)
{
    m_Counters = other.m_Counters;
    m_RenderTime = other.m_RenderTime;
    m_SavedWord = other.m_SavedWord;
}

void GfxDeviceStats::AddDraw(std::uint32_t elements0, std::uint32_t elements1,
                             std::uint32_t elements2)
{
    ++m_Counters.drawCalls;
    ++m_Counters.drawBatches;
    m_Counters.elementCounts[0] += elements0;
    m_Counters.elementCounts[1] += elements1;
    m_Counters.elementCounts[2] += elements2;
}
