#pragma once

#include <cstdint>

// Counters of the frame being rendered, kept per device: draws, batches, set-pass calls, render
// time and the screen description. The frame loop clears them at frame start and times the
// rendering; drawing code adds to them; a second block holds a saved copy around nested
// rendering that must not count. A block belongs to the thread driving its device.
class GfxDeviceStats
{
public:
    // Everything cleared per frame and carried by save and restore.
    struct DrawStats
    {
        std::int32_t drawCalls = 0;
        std::int32_t batches = 0;
        // The three element counts that each draw adds; which elements the drawing code
        // counts in each is its own choice.
        std::int32_t triangles = 0;
        std::int32_t vertices = 0;
        std::int32_t indices = 0;
        std::int32_t dynamicBatches = 0;
        std::int32_t dynamicBatchedMeshes = 0;
        std::int32_t dynamicBatchedPrimitives = 0;
        std::int32_t dynamicBatchedVertices = 0;
        std::int32_t setPassCalls = 0;
        std::int32_t renderTargetChanges = 0;
        std::uint64_t dynamicBatchTicks = 0;
        // The per-frame totals that Clear empties.
        std::uint64_t frameTotals[3] = {0, 0, 0};
    };

    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;

    // Stores the size, each bytes-per-pixel value that is not negative (a negative one keeps
    // the old value), and recomputes the screen bytes.
    virtual void SetScreenStats(int width, int height, int colorBytes, int depthBytes,
                                int stencilBytes);

    // Clears the counters; the screen description and the timing stay.
    void ResetFrame() { m_Draws = DrawStats(); }
    // Times rendering from now to the matching EndTiming; the forms with a time take seconds
    // since start-up.
    void BeginTiming();
    void EndTiming();
    void BeginTiming(double now);
    void EndTiming(double now);
    // Empties the per-frame totals and the render time.
    void Clear();
    // Copies the counters, the render time and the word after it: what save and restore move.
    void CopyFrom(const GfxDeviceStats& other);

    // One draw: draw calls and batches plus one, the element counts plus the given ones.
    void AddDraw(std::int32_t triangles, std::int32_t vertices, std::int32_t indices);
    void CountSetPassCall() { ++m_Draws.setPassCalls; }
    // One dynamic batch drawn: dynamic batches plus one, its meshes, vertices and the primitives
    // of its index count (of the primitive kind) added, and the ticks since startTicks.
    void CountDynamicBatch(std::int32_t meshes, std::int32_t vertices, std::int32_t primitive,
                           std::int32_t indices, std::uint64_t startTicks);
    // The clock of the dynamic-batching time, in nanoseconds.
    static std::uint64_t BatchTicks();

    DrawStats& GetDrawStats() { return m_Draws; }
    const DrawStats& GetDrawStats() const { return m_Draws; }
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int GetScreenBytes() const { return m_ScreenBytes; }
    int GetBytesPerPixel(int which) const { return m_PixelBytes[which]; }
    float GetRenderTime() const { return m_RenderTime; }
    bool IsTiming() const { return m_TimingRunning; }

private:
    DrawStats m_Draws;
    int m_ScreenWidth = 64;
    int m_ScreenHeight = 64;
    int m_PixelBytes[3] = {4, 4, 4};
    int m_ScreenBytes = 64 * 64 * 12;
    double m_TimingStart = 0.0;
    float m_RenderTime = 0.0f;
    std::int32_t m_SavedWord = 0;
    bool m_TimingRunning = false;
};
