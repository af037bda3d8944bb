// Regenerating a composite collider of 1,000 box tiles (a tile map of 100 columns, alternately
// 7 and 13 tiles high): the composite unites its members' outlines with Clipper, converts the
// union back into body space and rebuilds its outline chain, against Clipper's union of the same
// 1,000 rectangles (in the same integer coordinates) done directly. Target: the composite within
// 1.5x of the direct union.
//
// Each regeneration is followed by a library step of no time: its pair update, which the next
// fixed step would run anyway, drains the broad phase's move buffer. Without steps that buffer
// only grows (every re-created chain proxy is queued), and the library's proxy removal scans it
// whole, which no running game sees.
//
// Both sides are checked after the runs: one outline with the same vertices, and the composite
// has it as one chain fixture.

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World2D.h"
#include "bench/support/Physics2DBenchWorld.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <polyclipping/clipper.hpp>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kColumns = 100;
constexpr int kTiles = 1000;
constexpr ClipperLib::cInt kUnit = 10000000;

int ColumnHeight(int column)
{
    return column % 2 ? 13 : 7;
}

std::vector<Vector2f> TileCentres()
{
    std::vector<Vector2f> centres;
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < ColumnHeight(column); ++row)
            centres.emplace_back(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f);
    return centres;
}

CompositeCollider2D* g_Composite = nullptr;
ClipperLib::Paths g_Rectangles;
ClipperLib::Paths g_DirectUnion;

void BuildEngineSide()
{
    StartPhysics2DBenchWorld();
    GameObject& map = MakePhysics2DBenchObject(Vector3f(0, 0, 0), "Rigidbody2D", "CompositeCollider2D");
    map.QueryComponent<Rigidbody2D>()->SetBodyType(kRigidbodyStatic, false);
    for (const Vector2f& centre : TileCentres())
    {
        auto* box = static_cast<BoxCollider2D*>(AddComponentByName(map, "BoxCollider2D", nullptr));
        box->SetUsedByComposite(true);
        box->SetOffset(centre);
    }
    map.Activate();
    g_Composite = map.QueryComponent<CompositeCollider2D>();
}

void BuildLibrarySide()
{
    for (const Vector2f& centre : TileCentres())
    {
        const ClipperLib::cInt x = static_cast<ClipperLib::cInt>(centre.x - 0.5f) * kUnit;
        const ClipperLib::cInt y = static_cast<ClipperLib::cInt>(centre.y - 0.5f) * kUnit;
        g_Rectangles.push_back({{x, y}, {x + kUnit, y}, {x + kUnit, y + kUnit}, {x, y + kUnit}});
    }
}

void BM_CompositeRegeneration(benchmark::State& state)
{
    b2World* world = GetWorld2D()->GetWorld();
    for (auto _ : state)
    {
        g_Composite->GenerateGeometry();
        world->Step(0, 1, 1);
    }
}

void BM_ClipperUnion(benchmark::State& state)
{
    for (auto _ : state)
    {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(g_Rectangles, ClipperLib::ptClip, true);
        g_DirectUnion.clear();
        clipper.Execute(ClipperLib::ctUnion, g_DirectUnion, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(g_DirectUnion);
    }
}

BENCHMARK(BM_CompositeRegeneration)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ClipperUnion)->Unit(benchmark::kMicrosecond)->UseRealTime();

int ChainVertices()
{
    if (g_Composite->GetFixtures().size() != 1)
        return -1;
    const b2Shape* shape = g_Composite->GetFixtures()[0]->GetShape();
    if (shape->GetType() != b2Shape::e_chain)
        return -1;
    return static_cast<const b2ChainShape*>(shape)->m_count - 1;
}
} // namespace

int main(int argc, char** argv)
{
    BuildEngineSide();
    BuildLibrarySide();
    // Processor time of the one working thread (neither side uses jobs); the medians of
    // interleaved repetitions, so that a busy machine weighs on subject and baseline alike.
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    reporter.Require("the map has 1,000 tiles", g_Rectangles.size() == kTiles &&
                                                  g_Composite->GetSubColliders().size() == kTiles);
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
    if (ran)
    {
        const std::size_t direct = g_DirectUnion.size() == 1 ? g_DirectUnion[0].size() : 0;
        std::printf("outline vertices: composite %d, direct union %zu\n", ChainVertices(), direct);
        reporter.CheckResult("the direct union is one outline", g_DirectUnion.size() == 1);
        reporter.CheckResult("the composite's chain has the union's vertices",
                             direct > 0 && ChainVertices() == static_cast<int>(direct));
        reporter.CheckAtMost("composite regeneration: ratio_vs_clipper (composite time / union time)",
                             reporter.Ratio("BM_CompositeRegeneration", "BM_ClipperUnion"), 1.5);
    }
    return ran ? reporter.ExitCode() : 1;
}
