// A 2 x 1 capsule lying on a 4 x 1 box: the module's manifold for the contact (what the
// pre-solve puts in place of the library's, through the capsule routines) against the
// library's own polygon-polygon manifold for a 2 x 1 box placed the same way on the 4 x 1 box. Target: the
// capsule manifold within 2x of the library's.
//
// Both manifolds are checked after the runs: two points, touching.

#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"
#include "Runtime/Physics2D/Box2DAdditions/RoundedPolygonCollision.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr int kManifoldsPerIteration = 1000;

b2World* g_World = nullptr;
b2Contact* g_Contact = nullptr;
b2PolygonShape g_Lower;
b2PolygonShape g_Upper;
const b2Transform g_LowerAt(b2Vec2(0, 0), b2Rot(0));
// The upper shape's bottom on the lower box's top face.
const b2Transform g_UpperAt(b2Vec2(0.1f, 1), b2Rot(0));
b2Manifold g_CapsuleManifold;
b2Manifold g_BoxManifold;

// The capsule's body resting on the box's, in a world without gravity, stepped once so that
// the library makes their contact.
void BuildContact()
{
    g_World = new b2World(b2Vec2(0, 0));
    b2BodyDef groundDef;
    b2Body* ground = g_World->CreateBody(&groundDef);
    g_Lower.SetAsBox(2, 0.5f);
    ground->CreateFixture(&g_Lower, 0);
    b2BodyDef capsuleDef;
    capsuleDef.type = b2_dynamicBody;
    capsuleDef.position = g_UpperAt.p;
    b2Body* capsuleBody = g_World->CreateBody(&capsuleDef);
    b2PolygonShape capsule;
    MakeCapsuleShape(capsule, b2Vec2(-0.5f, 0), b2Vec2(0.5f, 0), 0.5f);
    capsuleBody->CreateFixture(&capsule, 0);
    b2MassData mass{1, b2Vec2(0, 0), 1};
    capsuleBody->SetMassData(&mass);
    g_World->Step(1e-4f, 1, 1);
    g_Contact = g_World->GetContactList();
    g_Upper.SetAsBox(1, 0.5f);
}

void BM_CapsuleOnBoxManifold(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kManifoldsPerIteration; ++i)
        {
            ComputeModuleManifold(*g_Contact, g_CapsuleManifold);
            benchmark::DoNotOptimize(g_CapsuleManifold);
        }
    }
}

void BM_LibraryBoxOnBoxManifold(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kManifoldsPerIteration; ++i)
        {
            b2CollidePolygons(&g_BoxManifold, &g_Lower, g_LowerAt, &g_Upper, g_UpperAt);
            benchmark::DoNotOptimize(g_BoxManifold);
        }
    }
}

BENCHMARK(BM_CapsuleOnBoxManifold)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LibraryBoxOnBoxManifold)->Unit(benchmark::kMicrosecond)->UseRealTime();

bool Touching(const b2Manifold& manifold, const b2Transform& xfA, float radiusA,
              const b2Transform& xfB, float radiusB)
{
    if (manifold.pointCount != 2)
        return false;
    b2WorldManifold world;
    world.Initialize(&manifold, xfA, radiusA, xfB, radiusB);
    return std::fabs(world.separations[0]) < 0.02f && std::fabs(world.separations[1]) < 0.02f;
}
} // namespace

int main(int argc, char** argv)
{
    BuildContact();
    // Processor time of the one working thread (neither side uses jobs); the medians of
    // interleaved repetitions, so that a busy machine weighs on subject and baseline alike.
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    reporter.Require("the library made the capsule's contact", g_Contact != nullptr);
    const bool ran = g_Contact != nullptr && RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
    if (ran)
    {
        std::printf("points: capsule %d, boxes %d\n", g_CapsuleManifold.pointCount,
                    g_BoxManifold.pointCount);
        const b2Fixture& a = *g_Contact->GetFixtureA();
        const b2Fixture& b = *g_Contact->GetFixtureB();
        reporter.CheckResult(
            "the capsule touches the box at two points",
            Touching(g_CapsuleManifold, a.GetBody()->GetTransform(), a.GetShape()->m_radius,
                     b.GetBody()->GetTransform(), b.GetShape()->m_radius));
        reporter.CheckResult("the boxes touch at two points",
                             Touching(g_BoxManifold, g_LowerAt, g_Lower.m_radius, g_UpperAt,
                                      g_Upper.m_radius));
        reporter.CheckAtMost(
            "capsule manifold: ratio_vs_box2d (module time / library time)",
            reporter.Ratio("BM_CapsuleOnBoxManifold", "BM_LibraryBoxOnBoxManifold"), 2.0);
    }
    delete g_World;
    return ran ? reporter.ExitCode() : 1;
}
