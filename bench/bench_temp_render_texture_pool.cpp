// The temporary render texture pool against making the textures afresh: each cycle asks for
// eight textures of different descriptions and hands them back. The pool's side reuses the
// textures it keeps; the baseline creates and destroys the colour and depth surfaces of each on
// the null device, as a pool-less caller would. The ratio is the baseline's time divided by the
// pool's; the issue asks for at least 10.
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <unordered_map>

namespace
{
struct Request
{
    int width, height, depthFormat, colorFormat;
};
constexpr Request kRequests[8] = {{256, 256, 0, 0}, {512, 512, 2, 0},  {128, 64, 0, 2},
                                  {1024, 768, 2, 0}, {64, 64, 1, 0},   {512, 256, 0, 2},
                                  {32, 32, 0, 0},    {2048, 1024, 2, 2}};

struct Surfaces
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
};

Surfaces MakeSurfaces(GfxDevice& device, int width, int height, int depthFormat, int colorFormat)
{
    Surfaces surfaces;
    const TextureID texture = device.AllocateTextureId();
    surfaces.color =
        device.MakeColorSurface(texture, width, height, 1, 1, kTexDim2D, colorFormat, 0);
    surfaces.depth =
        device.MakeDepthSurface(texture, width, height, 1, 1, kTexDim2D, depthFormat, 0);
    return surfaces;
}

void DropSurfaces(GfxDevice& device, Surfaces& surfaces)
{
    device.DropRenderSurface(surfaces.color);
    device.DropRenderSurface(surfaces.depth);
}

// Render textures as surface pairs on the device.
class SurfaceHost : public TempRenderTextureHost
{
public:
    explicit SurfaceHost(GfxDevice& device) : m_Device(device) {}
    ~SurfaceHost() override
    {
        for (auto& entry : m_Textures)
            DropSurfaces(m_Device, entry.second);
    }
    std::int32_t CreateTexture(const RenderTextureDesc& desc, const char*, bool) override
    {
        const std::int32_t id = ++m_NextId;
        m_Textures[id] =
            MakeSurfaces(m_Device, desc.width, desc.height, desc.depthFormat, desc.colorFormat);
        return id;
    }
    bool TextureExists(std::int32_t id) override { return m_Textures.count(id) != 0; }
    void DestroyTexture(std::int32_t id) override
    {
        auto found = m_Textures.find(id);
        if (found == m_Textures.end())
            return;
        DropSurfaces(m_Device, found->second);
        m_Textures.erase(found);
    }
    void PrepareForReuse(std::int32_t, bool) override {}
    bool CurrentCameraPixelSize(std::int32_t&, std::int32_t&) override { return false; }
    std::int32_t DefaultColorFormat() override { return 0; }
    std::int32_t DefaultHdrColorFormat() override { return 2; }
    bool LinearColorSpace() override { return false; }

private:
    GfxDevice& m_Device;
    std::unordered_map<std::int32_t, Surfaces> m_Textures;
    std::int32_t m_NextId = 0;
};

void BM_PoolGetReleaseCycle(benchmark::State& state)
{
    GfxDeviceNull device;
    SurfaceHost host(device);
    TempRenderTexturePool pool(host);
    std::int32_t textures[8];
    for (auto _ : state)
    {
        for (int i = 0; i < 8; ++i)
        {
            const Request& r = kRequests[i];
            textures[i] = pool.Acquire(r.width, r.height, r.depthFormat, r.colorFormat, 0, 1, 0, 1);
        }
        benchmark::DoNotOptimize(textures);
        for (std::int32_t texture : textures)
            pool.Release(texture);
        pool.GarbageCollect(15);
    }
    if (pool.CreatedCount() != 8)
        state.SkipWithError("the pool made textures again instead of reusing them");
    pool.ReleaseAll();
}

void BM_CreateAndDestroySurfaces(benchmark::State& state)
{
    GfxDeviceNull device;
    Surfaces surfaces[8];
    for (auto _ : state)
    {
        for (int i = 0; i < 8; ++i)
        {
            const Request& r = kRequests[i];
            surfaces[i] = MakeSurfaces(device, r.width, r.height, r.depthFormat, r.colorFormat);
        }
        benchmark::DoNotOptimize(surfaces);
        for (Surfaces& pair : surfaces)
            DropSurfaces(device, pair);
    }
}

// Medians of several repetitions: single runs swing widely on a loaded machine.
BENCHMARK(BM_PoolGetReleaseCycle)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_CreateAndDestroySurfaces)->Repetitions(7)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtLeast("temporary render texture pool: ratio_vs_create_destroy (create and "
                          "destroy time / pool time)",
                          reporter.Ratio("BM_CreateAndDestroySurfaces", "BM_PoolGetReleaseCycle"),
                          10.0);
    return reporter.ExitCode();
}
