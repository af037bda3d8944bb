#include "Runtime/Player/GlesContextGlue.h"

#include "Platform/GL/GlContext.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/VeltaFrameStats.h"

#include <algorithm>
#include <iterator>

namespace
{
GlesShellServices s_Services;
GlContext* s_CreatedContext = nullptr;
GlesWindowContextRecord s_WindowContext;

GlContext* FetchMainContext()
{
    GlContext* context = s_Services.mainDisplayContext ? s_Services.mainDisplayContext() : nullptr;
    return context != nullptr ? context : ShellGlesContext();
}
} // namespace

void SetGlesShellServices(const GlesShellServices& services)
{
    s_Services = services;
}

bool GlesInitContext()
{
    s_CreatedContext = ShellGlesContext();
    if (s_Services.initRendering != nullptr)
        s_Services.initRendering();
    GlContext* main = FetchMainContext();
    if (main != nullptr)
        main->MakeCurrent();
    s_WindowContext = GlesWindowContextRecord();
    return main != nullptr;
}

bool GlesIsDeviceUsable()
{
    return true;
}

bool GlesTryRecover(bool* needsReset)
{
    if (needsReset != nullptr)
        *needsReset = false;
    return true;
}

void GlesAcquireMainContext()
{
    // Fetched every time: the main display's context goes when its surface does.
    if (GlContext* main = FetchMainContext())
        main->MakeCurrent();
}

void GlesReleaseContext()
{
    GlContext::ClearCurrent();
}

GlContext* GlesCurrentContext()
{
    return GlContext::Current();
}

GlContext* GlesCreatedContext()
{
    return s_CreatedContext;
}

VeltaFrameStats FrameStatsOfDevice(const GfxDeviceStats* device)
{
    // The frame-timing counters (the first seven and the first value) are the player's, which
    // nothing fills; the rest is the device's frame in its own order.
    VeltaFrameStats stats;
    if (device == nullptr)
        return stats;
    const GfxDeviceStats::DrawStats& draws = device->GetDrawStats();
    stats.counters[7] = draws.frameTotals[0];
    stats.counters[8] = draws.frameTotals[1];
    stats.values0[1] = draws.drawCalls;
    stats.counter9 = draws.dynamicBatchTicks;
    stats.values1[0] = draws.batches;
    stats.values1[1] = draws.triangles;
    stats.values1[2] = draws.vertices;
    stats.counter10 = draws.frameTotals[2];
    const std::int32_t rest[8] = {draws.indices,
                                  draws.dynamicBatches,
                                  draws.dynamicBatchedMeshes,
                                  draws.dynamicBatchedPrimitives,
                                  draws.dynamicBatchedVertices,
                                  draws.setPassCalls,
                                  device->GetScreenWidth(),
                                  device->GetScreenHeight()};
    std::copy(std::begin(rest), std::end(rest), stats.values2);
    return stats;
}

void GlesPresent()
{
    const GfxDevice* device = GetGfxDevicePointer();
    const VeltaFrameStats stats =
        FrameStatsOfDevice(device != nullptr ? &device->GetFrameStats() : nullptr);
    if (s_Services.presentFrame != nullptr)
        s_Services.presentFrame(stats);
}

const GlesWindowContextRecord& GlesWindowContext()
{
    s_WindowContext.context = FetchMainContext();
    s_WindowContext.linearColor = GetActiveColorSpaceSetting() == 1;
    s_WindowContext.filled = true;
    return s_WindowContext;
}

void GlesDestroyWindowContext()
{
    s_WindowContext = GlesWindowContextRecord();
}
