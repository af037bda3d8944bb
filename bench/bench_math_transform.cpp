// Transforms a stream of 1,000,000 vertices by a matrix with the vertex kernels, with a plain
// scalar loop, and copies the same bytes with memcpy (the memory-bandwidth bound). Two layouts:
// positions only, and positions with normals and tangents. Prints per layout
// "ratio_vs_memcpy" (kernel time / memcpy time; target at most 1.2: the stream runs at about
// the speed of memory) and "ratio_vs_scalar" (scalar time / kernel time; the scalar loop is
// itself near the bandwidth bound, so this cannot reach a multiple). Each kernel's output is
// checked against the scalar loop's.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Simd/TransformKernels.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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

bool Near(const float* a, const float* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!(std::fabs(a[i] - b[i]) <= 1e-4f * (1.0f + std::fabs(b[i]))))
            return false;
    return true;
}

PositionVertex ScalarPosition(const Matrix4x4f& m, const PositionVertex& v)
{
    return {m.MultiplyPoint3(v.position)};
}

FullVertex ScalarFullVertex(const Matrix4x4f& m, const FullVertex& v)
{
    return {m.MultiplyPoint3(v.position), m.MultiplyVector3(v.normal),
            Vector4f(m.MultiplyVector3(v.tangent.xyz()), v.tangent.w)};
}

// The kernel's output against the scalar loop's.
template <typename Vertex>
void CheckAgainstScalar(benchmark::State& state, const std::vector<Vertex>& in,
                        const std::vector<Vertex>& out,
                        Vertex (*scalar)(const Matrix4x4f&, const Vertex&))
{
    const Matrix4x4f m = TestMatrix();
    for (int i = 0; i < kVertexCount; ++i)
    {
        const Vertex expected = scalar(m, in[i]);
        if (!Near(reinterpret_cast<const float*>(&out[i]),
                  reinterpret_cast<const float*>(&expected), sizeof(Vertex) / sizeof(float)))
        {
            state.SkipWithError("the kernel gave other vertices than the scalar loop");
            return;
        }
    }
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
    CheckAgainstScalar(state, in, out, &ScalarPosition);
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
            out[i] = ScalarPosition(m, in[i]);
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
    CheckAgainstScalar(state, in, out, &ScalarFullVertex);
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
            out[i] = ScalarFullVertex(m, in[i]);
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

void PrintRatios(RatioReporter& reporter, const char* layout)
{
    const std::string prefix = std::string("BM_") + layout;
    reporter.CheckAtMost((std::string(layout) + " ratio_vs_memcpy").c_str(),
                         reporter.Ratio(prefix + "Kernel", prefix + "Memcpy"), 1.2);
    if (const double ratio = reporter.Ratio(prefix + "Scalar", prefix + "Kernel"); ratio > 0.0)
        std::printf("%s ratio_vs_scalar: %.2f\n", layout, ratio);
}
} // namespace

int main(int argc, char** argv)
{
    // The median CPU time of the repetitions: the machine is shared, so single runs are noisy.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    PrintRatios(reporter, "Positions");
    PrintRatios(reporter, "FullVertex");
    return reporter.ExitCode();
}
