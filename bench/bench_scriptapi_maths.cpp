// A loop of 1,000,000 steps of rotation products, normalisations, translation-rotation-scale
// matrices, matrix products and point transforms, once with the script-side value types
// (Vector3, Quaternion, Matrix4x4, the composition going through its bound internal call) and
// once with the engine's Vector3f, Quaternionf and Matrix4x4f. Prints "ratio_vs_engine" (script
// time / engine time; target at most 1.2).
//
// Results are checked step by step after the runs: the rotation, the normalised axis, the
// position, the composed matrix and the transformed point come out with the same bits on both
// sides. The one exception is the matrix product, which the engine fuses into multiply-adds while
// the script side rounds every product before adding it; the script side's product is checked
// against that formula instead, and the steps where the engine's differs are counted.

#include "Platform/Quenix/InternalCallTable.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/InternalCalls/MathsInternalCalls.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kSteps = 1000000;

// The fixed inputs of the loop, the same numbers for both sides.
constexpr float kTurn[4] = {0.0012f, 0.0023f, -0.0009f, 0.99999623f};
constexpr float kDrift[3] = {0.013f, -0.007f, 0.011f};
constexpr float kScale[3] = {1.5f, 1.0f, 0.5f};
constexpr float kCorner[3] = {0.5f, -0.25f, 2.0f};
constexpr float kStepLength = 0.01f;

struct ScriptState
{
    VeltaEngine::Quaternion rotation = VeltaEngine::Quaternion::Identity();
    VeltaEngine::Vector3 axis{0.3f, 0.5f, 0.8f};
    VeltaEngine::Vector3 position;
    VeltaEngine::Matrix4x4 local;
    VeltaEngine::Matrix4x4 world;
    VeltaEngine::Vector3 point;
    VeltaEngine::Vector3 sum;
};

struct EngineState
{
    Quaternionf rotation = Quaternionf::identity;
    Vector3f axis{0.3f, 0.5f, 0.8f};
    Vector3f position;
    Matrix4x4f local;
    Matrix4x4f world;
    Vector3f point;
    Vector3f sum;
};

VeltaEngine::Matrix4x4 ScriptParent()
{
    return VeltaEngine::Matrix4x4::FromTranslationRotationScale(
        VeltaEngine::Vector3(4, -2, 1), VeltaEngine::Quaternion(0.1f, 0.2f, 0.3f, 0.92736185f),
        VeltaEngine::Vector3(2, 2, 2));
}

Matrix4x4f EngineParent()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(4, -2, 1), Quaternionf(0.1f, 0.2f, 0.3f, 0.92736185f), Vector3f(2, 2, 2));
    return m;
}

void ScriptStep(ScriptState& s, const VeltaEngine::Matrix4x4& parent)
{
    using namespace VeltaEngine;
    const Quaternion turn(kTurn[0], kTurn[1], kTurn[2], kTurn[3]);
    const Vector3 drift(kDrift[0], kDrift[1], kDrift[2]);
    s.rotation = s.rotation * turn;
    s.axis = Vector3::ToUnitLength(s.axis + Vector3::CrossProduct(s.axis, drift));
    s.position = s.position + s.axis * kStepLength;
    s.local = Matrix4x4::FromTranslationRotationScale(s.position, s.rotation,
                                                      Vector3(kScale[0], kScale[1], kScale[2]));
    s.world = parent * s.local;
    s.point = s.world.TransformPointAffine(Vector3(kCorner[0], kCorner[1], kCorner[2]));
    s.sum = s.sum + s.point;
}

void EngineStep(EngineState& s, const Matrix4x4f& parent)
{
    const Quaternionf turn(kTurn[0], kTurn[1], kTurn[2], kTurn[3]);
    const Vector3f drift(kDrift[0], kDrift[1], kDrift[2]);
    s.rotation = s.rotation * turn;
    s.axis = NormalizeSafe(s.axis + Cross(s.axis, drift));
    s.position = s.position + s.axis * kStepLength;
    s.local.SetTRS(s.position, s.rotation, Vector3f(kScale[0], kScale[1], kScale[2]));
    s.world = parent * s.local;
    s.point = s.world.MultiplyPoint3(Vector3f(kCorner[0], kCorner[1], kCorner[2]));
    s.sum = s.sum + s.point;
}

void BM_ScriptValueTypes(benchmark::State& state)
{
    const VeltaEngine::Matrix4x4 parent = ScriptParent();
    for (auto _ : state)
    {
        ScriptState s;
        for (int i = 0; i < kSteps; ++i)
            ScriptStep(s, parent);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_ScriptValueTypes)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

void BM_EngineValueTypes(benchmark::State& state)
{
    const Matrix4x4f parent = EngineParent();
    for (auto _ : state)
    {
        EngineState s;
        for (int i = 0; i < kSteps; ++i)
            EngineStep(s, parent);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_EngineValueTypes)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

bool SameBits(const void* a, const void* b, std::size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

// Element (r, c) = ((a(r,0) b(0,c) + a(r,1) b(1,c)) + a(r,2) b(2,c)) + a(r,3) b(3,c), every
// product rounded on its own.
Matrix4x4f ProductRoundedTermByTerm(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const float t0 = a(r, 0) * b(0, c);
            const float t1 = a(r, 1) * b(1, c);
            const float t2 = a(r, 2) * b(2, c);
            const float t3 = a(r, 3) * b(3, c);
            p(r, c) = ((t0 + t1) + t2) + t3;
        }
    return p;
}

struct Comparison
{
    bool same = true;
    int fusedProductsDiffering = 0;
};

// Runs both loops side by side and compares every step.
Comparison CompareLoops()
{
    const VeltaEngine::Matrix4x4 scriptParent = ScriptParent();
    const Matrix4x4f engineParent = EngineParent();
    Comparison result;
    result.same = SameBits(&scriptParent, engineParent.m_Data, 64);
    ScriptState s;
    EngineState e;
    for (int i = 0; i < kSteps && result.same; ++i)
    {
        ScriptStep(s, scriptParent);
        EngineStep(e, engineParent);
        const Matrix4x4f expectedWorld = ProductRoundedTermByTerm(engineParent, e.local);
        const Vector3f expectedPoint =
            expectedWorld.MultiplyPoint3(Vector3f(kCorner[0], kCorner[1], kCorner[2]));
        result.same =
            SameBits(&s.rotation, &e.rotation, 16) && SameBits(&s.axis, &e.axis, 12) &&
            SameBits(&s.position, &e.position, 12) && SameBits(&s.local, e.local.m_Data, 64) &&
            SameBits(&s.world, expectedWorld.m_Data, 64) && SameBits(&s.point, &expectedPoint, 12);
        if (!result.same)
            std::printf("the two sides part at step %d\n", i);
        if (!SameBits(e.world.m_Data, expectedWorld.m_Data, 64))
            ++result.fusedProductsDiffering;
    }
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    // The composition binds to the engine's implementation through the runtime's table.
    RegisterMathsInternalCalls();
    // The machine is shared: the repetitions of the two loops alternate, so that a change of
    // load touches both, and the ratio compares their median CPU times.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(count, arguments.data(), reporter))
        return 1;
    const double ratio = reporter.Ratio("BM_ScriptValueTypes", "BM_EngineValueTypes");
    if (ratio > 0.0)
    {
        const Comparison comparison = CompareLoops();
        reporter.CheckResult("script side and engine agree bit for bit at every step",
                             comparison.same);
        std::printf("steps where the engine's fused matrix product differs: %d of %d\n",
                    comparison.fusedProductsDiffering, kSteps);
    }
    reporter.CheckAtMost("ratio_vs_engine", ratio, 1.2);
    return reporter.ExitCode();
}
