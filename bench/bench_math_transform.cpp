// Transforms a stream of 1,000,000 vertices by a matrix with the vertex kernels, with a plain
// scalar loop, and copies the same bytes with memcpy (the memory-bandwidth bound). Two layouts:
// positions only, and positions with normals and tangents. Prints per layout
// "ratio_vs_scalar" (scalar time / kernel time) and "ratio_vs_memcpy" (kernel / memcpy time).

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Simd/TransformKernels.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kVertexCount = 1000000;

struct PositionVertex
{
    Vector3f position;
};

struct FullVertex
{
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
};

Matrix4x4f TestMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)),
             Vector3f(1.5f, 2, 0.5f));
    return m;
}

template <typename Vertex>
std::vector<Vertex> RandomVertices()
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    std::vector<Vertex> vertices(kVertexCount);
    for (Vertex& v : vertices)
    {
        float* f = reinterpret_cast<float*>(&v);
        for (size_t i = 0; i < sizeof(Vertex) / sizeof(float); ++i)
            f[i] = value(random);
    }
    return vertices;
}

template <typename Vertex>
void SetBytesProcessed(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * int64_t(kVertexCount) * sizeof(Vertex));
}

void BM_PositionsKernel(benchmark::State& state)
{
    const std::vector<PositionVertex> in = RandomVertices<PositionVertex>();
    std::vector<PositionVertex> out(kVertexCount);
    const Matrix4x4f m = TestMatrix();
    const TransformVertexKernel kernel =
        GetTransformVertexKernelTable()
            .entries[TransformVertexKernelTable::IndexOf(kTransformPosition, 0)];
    for (auto _ : state)
    {
        kernel(in.data(), in.data() + kVertexCount, nullptr, m, out.data(), sizeof(PositionVertex),
               nullptr);
        benchmark::ClobberMemory();
    }
    SetBytesProcessed<PositionVertex>(state);
}
BENCHMARK(BM_PositionsKernel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PositionsScalar(benchmark::State& state)
{
    const std::vector<PositionVertex> in = RandomVertices<PositionVertex>();
    std::vector<PositionVertex> out(kVertexCount);
    const Matrix4x4f m = TestMatrix();
    for (auto _ : state)
    {
        for (int i = 0; i < kVertexCount; ++i)
            out[i].position = m.MultiplyPoint3(in[i].position);
        benchmark::ClobberMemory();
    }
    SetBytesProcessed<PositionVertex>(state);
}
BENCHMARK(BM_PositionsScalar)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PositionsMemcpy(benchmark::State& state)
{
    const std::vector<PositionVertex> in = RandomVertices<PositionVertex>();
    std::vector<PositionVertex> out(kVertexCount);
    for (auto _ : state)
    {
        std::memcpy(out.data(), in.data(), sizeof(PositionVertex) * kVertexCount);
        benchmark::ClobberMemory();
    }
    SetBytesProcessed<PositionVertex>(state);
}
BENCHMARK(BM_PositionsMemcpy)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FullVertexKernel(benchmark::State& state)
{
    const std::vector<FullVertex> in = RandomVertices<FullVertex>();
    std::vector<FullVertex> out(kVertexCount);
    const Matrix4x4f m = TestMatrix();
    const TransformVertexKernel kernel =
        GetTransformVertexKernelTable()
            .entries[TransformVertexKernelTable::IndexOf(kTransformPositionNormalTangent, 0)];
    for (auto _ : state)
    {
        kernel(in.data(), in.data() + kVertexCount, nullptr, m, out.data(), sizeof(FullVertex),
               &in[0].tangent);
        benchmark::ClobberMemory();
    }
    SetBytesProcessed<FullVertex>(state);
}
BENCHMARK(BM_FullVertexKernel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FullVertexScalar(benchmark::State& state)
{
    const std::vector<FullVertex> in = RandomVertices<FullVertex>();
    std::vector<FullVertex> out(kVertexCount);
    const Matrix4x4f m = TestMatrix();
    for (auto _ : state)
    {
        for (int i = 0; i < kVertexCount; ++i)
        {
            out[i].position = m.MultiplyPoint3(in[i].position);
            out[i].normal = m.MultiplyVector3(in[i].normal);
            out[i].tangent = Vector4f(m.MultiplyVector3(in[i].tangent.xyz()), in[i].tangent.w);
        }
        benchmark::ClobberMemory();
    }
    SetBytesProcessed<FullVertex>(state);
}
BENCHMARK(BM_FullVertexScalar)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FullVertexMemcpy(benchmark::State& state)
{
    const std::vector<FullVertex> in = RandomVertices<FullVertex>();
    std::vector<FullVertex> out(kVertexCount);
    for (auto _ : state)
    {
        std::memcpy(out.data(), in.data(), sizeof(FullVertex) * kVertexCount);
        benchmark::ClobberMemory();
    }
    SetBytesProcessed<FullVertex>(state);
}
BENCHMARK(BM_FullVertexMemcpy)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps the console output and remembers each benchmark's median CPU time per iteration over
// its repetitions (the machine is shared, so single runs are noisy).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_TimePerIteration[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    double Time(const std::string& name) const
    {
        const auto found = m_TimePerIteration.find(name);
        return found == m_TimePerIteration.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_TimePerIteration;
};

void PrintRatios(const RatioReporter& reporter, const char* layout)
{
    const std::string prefix = std::string("BM_") + layout;
    const double kernel = reporter.Time(prefix + "Kernel");
    const double scalar = reporter.Time(prefix + "Scalar");
    const double copy = reporter.Time(prefix + "Memcpy");
    if (kernel > 0.0 && scalar > 0.0)
        std::printf("%s ratio_vs_scalar: %.2f\n", layout, scalar / kernel);
    if (kernel > 0.0 && copy > 0.0)
        std::printf("%s ratio_vs_memcpy: %.2f\n", layout, kernel / copy);
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter, "Positions");
    PrintRatios(reporter, "FullVertex");
    benchmark::Shutdown();
    return 0;
}
