#pragma once

#include <cstdint>

// Counters of the frame being rendered: draws, batches, set-pass calls, render time and the
// screen description.
class GfxDeviceStats
{
public:
    struct DrawStats
    {
        std::int32_t drawCalls = 0;
        std::int32_t batches = 0;
        std::int32_t triangles = 0;
        std::int32_t vertices = 0;
        std::int32_t indices = 0;
        std::int32_t dynamicBatches = 0;
        std::int32_t dynamicBatchedMeshes = 0;
        std::int32_t dynamicBatchedPrimitives = 0;
        std::int32_t dynamicBatchedVertices = 0;
        std::int32_t setPassCalls = 0;
        std::uint64_t dynamicBatchTicks = 0;
    };

    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;

    // Stores the size and each per-pixel value that is not negative, and recomputes the
    // screen bytes.
    virtual void SetScreenStats(int width, int height, int colorBytes, int depthBytes,
                                int stencilBytes);

    void ResetFrame();
    DrawStats& GetDrawStats() { return m_Draws; }
    const DrawStats& GetDrawStats() const { return m_Draws; }
    int GetScreenBytes() const { return m_ScreenBytes; }
    void BeginTiming();
    void EndTiming();
    float GetRenderTime() const { return m_RenderTime; }

private:
    DrawStats m_Draws;
    int m_ScreenWidth = 64;
    int m_ScreenHeight = 64;
    int m_PixelBytes[3] = {4, 4, 4};
    int m_ScreenBytes = 64 * 64 * 12;
    double m_TimingStart = 0.0;
    float m_RenderTime = 0.0f;
    bool m_TimingRunning = false;
};
