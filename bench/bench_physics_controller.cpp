// A capsule controller's move across a stepped mesh floor against one capsule sweep over the
// same distance in the same scene: one triangle mesh of 20 steps of 0.2 m rising 0.1 m each
// (treads and risers), a capsule of radius 0.3 and height 2, moves of 0.15 m from 64 starting
// places along the stairs. Target: a move within 4x of one sweep.
//
// The moves are checked after the runs: every one went forward and none sank into a step.

#include "Platform/PhysicsKit/KitCapsuleController.h"
#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitRigidActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Velta::Kit;

namespace
{
constexpr int kSteps = 20;
constexpr int kStarts = 64;
constexpr float kMove = 0.15f;

KitRigidActor* g_Actor = nullptr;
KitShape* g_Shape = nullptr;
KitTriangleMesh* g_Mesh = nullptr;
std::unique_ptr<KitCapsuleController> g_Controller;
std::vector<KitVec3> g_Starts;
std::vector<KitVec3> g_Ends(kStarts);
float g_SweepSum = 0;

// Step i's tread is 0.2 m wide around x = 0.2 i at a height of 0.1 i, its riser faces the
// walker from the tread below (step 0's from half a metre down), 4 m across.
KitTriangleMesh* MakeStairs()
{
    std::vector<KitVec3> vertices;
    std::vector<std::uint32_t> indices;
    auto quad = [&](KitVec3 a, KitVec3 b, KitVec3 c, KitVec3 d)
    {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(),
                       {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    for (int i = 0; i <= kSteps; ++i)
    {
        const float x0 = 0.2f * static_cast<float>(i) - 0.1f;
        const float x1 = x0 + 0.2f;
        const float top = 0.1f * static_cast<float>(i);
        const float below = i == 0 ? -0.5f : top - 0.1f;
        quad({x0, top, -2}, {x0, top, 2}, {x1, top, 2}, {x1, top, -2});
        quad({x0, below, -2}, {x0, below, 2}, {x0, top, 2}, {x0, top, -2});
    }
    return KitTriangleMesh::create(vertices, indices);
}

bool BuildStairs()
{
    KitScene& scene = *GetPhysicsModuleState().scene;
    KitMaterial& material = *GetPhysicsModuleState().kitDefaultMaterial;
    g_Mesh = MakeStairs();
    if (!g_Mesh)
        return false;
    g_Shape = new KitShape(KitGeometry::TriangleMesh(g_Mesh), material,
                           kKitShapeSimulation | kKitShapeSceneQuery);
    g_Actor = new KitRigidStatic({{}, {0, 0, 0}});
    g_Actor->attachShape(*g_Shape);
    scene.addActor(*g_Actor);
    KitCapsuleControllerDesc desc;
    desc.radius = 0.3f;
    desc.height = 1.4f;
    desc.stepOffset = 0.3f;
    desc.contactOffset = 0.02f;
    g_Controller = std::make_unique<KitCapsuleController>(scene, desc);
    // Starting places on the stairs, resting on the step below each.
    for (int i = 0; i < kStarts; ++i)
    {
        const float x = 0.5f + 2.5f * static_cast<float>(i) / kStarts;
        const int step = static_cast<int>((x + 0.1f) / 0.2f);
        g_Starts.push_back({x, 0.1f * static_cast<float>(step) + 0.3f + 0.7f + 0.35f, 0});
    }
    return true;
}

void BM_ControllerMove(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kStarts; ++i)
        {
            g_Controller->setPosition(g_Starts[i]);
            g_Controller->move({kMove, -0.05f, 0}, 0.001f, 0.02f);
            g_Ends[i] = g_Controller->getPosition();
        }
        benchmark::ClobberMemory();
    }
}

void BM_CapsuleSweep(benchmark::State& state)
{
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kStarts; ++i)
        {
            g_Controller->setPosition(g_Starts[i]);
            sum += g_Controller->sweepDistance({1, 0, 0}, kMove);
        }
        g_SweepSum = sum;
        benchmark::DoNotOptimize(g_SweepSum);
    }
}

BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CapsuleSweep)->Unit(benchmark::kMicrosecond)->UseRealTime();

bool MovesWentForward()
{
    for (int i = 0; i < kStarts; ++i)
        if (!(g_Ends[i].x > g_Starts[i].x) || g_Ends[i].y < g_Starts[i].y - 0.5f)
            return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    InitializePhysicsClass();
    if (!BuildStairs())
    {
        std::fprintf(stderr, "the stairs mesh could not be made\n");
        CleanupPhysicsClass();
        return 1;
    }
    // The medians of interleaved repetitions, so that a busy machine weighs on subject and
    // baseline alike.
    RatioReporter reporter;
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
    if (ran)
    {
        reporter.CheckResult("every move went forward over the stairs", MovesWentForward());
        reporter.CheckAtMost("controller move: ratio_vs_sweep (move time / sweep time)",
                             reporter.Ratio("BM_ControllerMove", "BM_CapsuleSweep"), 4.0);
    }
    g_Controller.reset();
    g_Actor->release();
    delete g_Shape;
    g_Mesh->release();
    CleanupPhysicsClass();
    return ran ? reporter.ExitCode() : 1;
}
