// Multiplies arrays of 4x4 float matrices with Matrix4x4f and with GLM's mat4 on the same
// values. Prints "ratio_vs_glm" (GLM time / Matrix4x4f time; above 1 means faster than GLM;
// target at least 1). Both products are checked against each other.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kMatrixCount = 256;

struct MatrixData
{
    std::vector<Matrix4x4f> a, b, out;
    std::vector<glm::mat4> glmA, glmB, glmOut;

    MatrixData() : a(kMatrixCount), b(kMatrixCount), out(kMatrixCount)
    {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        for (int i = 0; i < kMatrixCount; ++i)
            for (int e = 0; e < 16; ++e)
            {
                a[i].m_Data[e] = value(random);
                b[i].m_Data[e] = value(random);
            }
        glmA.resize(kMatrixCount);
        glmB.resize(kMatrixCount);
        glmOut.resize(kMatrixCount);
        std::memcpy(glmA.data(), a.data(), sizeof(Matrix4x4f) * kMatrixCount);
        std::memcpy(glmB.data(), b.data(), sizeof(Matrix4x4f) * kMatrixCount);
    }
};

MatrixData& Data()
{
    static MatrixData data;
    return data;
}

void BM_Matrix4x4fMultiply(benchmark::State& state)
{
    MatrixData& d = Data();
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            d.out[i] = d.a[i] * d.b[i];
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_Matrix4x4fMultiply)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GlmMat4Multiply(benchmark::State& state)
{
    MatrixData& d = Data();
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            d.glmOut[i] = d.glmA[i] * d.glmB[i];
        benchmark::DoNotOptimize(d.glmOut.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_GlmMat4Multiply)->Repetitions(9)->ReportAggregatesOnly(true);

// Both sides' last products hold the same values.
bool ProductsAgree()
{
    const MatrixData& d = Data();
    for (int i = 0; i < kMatrixCount; ++i)
    {
        const float* ours = d.out[i].m_Data;
        const float* theirs = &d.glmOut[i][0][0];
        for (int e = 0; e < 16; ++e)
            if (!(std::fabs(ours[e] - theirs[e]) <= 1e-4f * (1.0f + std::fabs(theirs[e]))))
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The median CPU time of the repetitions: the machine is shared, so single runs are noisy.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    const double ratio = reporter.Ratio("BM_GlmMat4Multiply", "BM_Matrix4x4fMultiply");
    if (ratio > 0.0)
        reporter.CheckResult("Matrix4x4f and GLM products agree", ProductsAgree());
    reporter.CheckAtLeast("ratio_vs_glm", ratio, 1.0);
    return reporter.ExitCode();
}
