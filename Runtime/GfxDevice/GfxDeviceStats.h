#pragma once

#include <cstdint>

// Counters of the frame being rendered, kept per device. The frame loop clears them at frame
// start and times the rendering; drawing code adds to them; a second block holds a saved copy
// around nested rendering that must not count. A block belongs to the thread driving its
// device.
class GfxDeviceStats
{
public:
    // Everything cleared per frame and carried by save and restore.
    struct FrameCounters
    {
        std::uint32_t drawCalls = 0;
        std::uint32_t drawBatches = 0;
        // What each draw adds is the drawing code's choice: vertices, primitives or indices.
        std::uint32_t elementCounts[3] = {0, 0, 0};
        std::uint32_t dynamicBatches = 0;
        std::uint32_t dynamicBatchedMeshes = 0;
        std::uint32_t dynamicBatchedPrimitives = 0;
        std::uint32_t dynamicBatchedVertices = 0;
        std::uint32_t setPassCalls = 0;
        std::uint64_t dynamicBatchingTicks = 0;
        // The per-frame totals that Clear empties.
        std::uint64_t frameTotals[3] = {0, 0, 0};
    };

    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;

    // Stores the size, each bytes-per-pixel value that is not negative (a negative one keeps
    // the old value), and recomputes the screen bytes.
    virtual void SetScreenStats(int width, int height, int colorBytes, int depthBytes,
                                int extraBytes);

    // Clears the counters; the screen description and the timing stay.
    void ResetCounters() { m_Counters = FrameCounters(); }
    // Times rendering from now (seconds since start-up) to the matching EndTiming.
    void BeginTiming(double now);
    void EndTiming(double now);
    // Empties the per-frame totals and the render time.
    void Clear();
    // Copies the counters, the render time and the word after it: what save and restore move.
    void CopyFrom(const GfxDeviceStats& other);

    void AddDraw(std::uint32_t elements0, std::uint32_t elements1, std::uint32_t elements2);
    void CountSetPassCall() { ++m_Counters.setPassCalls; }

    FrameCounters& Counters() { return m_Counters; }
    const FrameCounters& Counters() const { return m_Counters; }
    int ScreenWidth() const { return m_ScreenWidth; }
    int ScreenHeight() const { return m_ScreenHeight; }
    int ScreenBytes() const { return m_ScreenBytes; }
    int BytesPerPixel(int which) const { return m_BytesPerPixel[which]; }
    float RenderTime() const { return m_RenderTime; }
    bool IsTiming() const { return m_TimingRunning; }

private:
    FrameCounters m_Counters;
    int m_ScreenWidth = 64;
    int m_ScreenHeight = 64;
    int m_BytesPerPixel[3] = {4, 4, 4};
    int m_ScreenBytes = 64 * 64 * 12;
    double m_TimingStart = 0.0;
    float m_RenderTime = 0.0f;
    std::int32_t m_SavedWord = 0;
    bool m_TimingRunning = false;
};
