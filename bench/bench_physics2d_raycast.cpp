// The 2D queries' nearest-hit ray cast (as script code's single-hit cast asks it, with the
// settings' start-inside test) against the library's own b2World::RayCast with a nearest-hit
// callback on the same world: 1,000 static boxes and circles scattered over a 100 x 100 square,
// 1,024 rays from above aimed at random points below. Target: the queries within 1.3x of the
// library.
//
// Both sides' hits are compared after the runs: the same rays hit at the same distances.

#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/World2D.h"
#include "bench/support/Physics2DBenchWorld.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr int kColliders = 1000;
constexpr int kRays = 1024;
constexpr float kLength = 200;

struct Ray2
{
    Vector2f origin;
    Vector2f direction;
};

std::vector<Ray2> g_Rays;
std::vector<float> g_EngineDistances(kRays), g_LibraryDistances(kRays);

void BuildWorld()
{
    StartPhysics2DBenchWorld();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-50, 50), size(0.3f, 2.0f);
    for (int i = 0; i < kColliders; ++i)
    {
        const Vector3f at(position(random), position(random), 0);
        if (i % 2)
        {
            GameObject& circle = MakePhysics2DBenchObject(at, "CircleCollider2D");
            circle.QueryComponent<CircleCollider2D>()->SetRadius(size(random));
            circle.Activate();
        }
        else
        {
            GameObject& box = MakePhysics2DBenchObject(at, "BoxCollider2D");
            const float width = size(random);
            box.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(width, size(random)));
            box.Activate();
        }
    }
    for (int i = 0; i < kRays; ++i)
    {
        const Vector2f origin(position(random), 60);
        const Vector2f target(position(random), -60);
        const Vector2f d(target.x - origin.x, target.y - origin.y);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        g_Rays.push_back({origin, Vector2f(d.x / length, d.y / length)});
    }
}

class NearestHit final : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float fraction) override
    {
        nearest = fraction;
        return fraction;
    }
    float nearest = -1;
};

void BM_QueriesNearestRaycast(benchmark::State& state)
{
    const ContactFilter2D filter;
    for (auto _ : state)
    {
        for (int i = 0; i < kRays; ++i)
        {
            RaycastHit2D hit[1];
            const std::size_t found = Physics2DQueries::Raycast(
                g_Rays[i].origin, g_Rays[i].direction, kLength, filter, nullptr, false, hit, 1);
            g_EngineDistances[i] = found ? hit[0].hitDistance : -1;
        }
        benchmark::ClobberMemory();
    }
}

void BM_LibraryNearestRayCast(benchmark::State& state)
{
    const b2World& world = *GetWorld2D()->GetWorld();
    for (auto _ : state)
    {
        for (int i = 0; i < kRays; ++i)
        {
            const b2Vec2 from(g_Rays[i].origin.x, g_Rays[i].origin.y);
            const b2Vec2 to = from + kLength * b2Vec2(g_Rays[i].direction.x, g_Rays[i].direction.y);
            NearestHit callback;
            world.RayCast(&callback, from, to);
            g_LibraryDistances[i] = callback.nearest >= 0 ? callback.nearest * kLength : -1;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_QueriesNearestRaycast)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LibraryNearestRayCast)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    BuildWorld();
    // Processor time of the one working thread (neither side uses jobs); the medians of
    // interleaved repetitions, so that a busy machine weighs on subject and baseline alike.
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
    if (ran)
    {
        int hits = 0;
        bool same = true;
        for (int i = 0; i < kRays; ++i)
        {
            hits += g_EngineDistances[i] >= 0;
            same = same && std::fabs(g_EngineDistances[i] - g_LibraryDistances[i]) < 1e-2f;
        }
        std::printf("rays hitting: %d of %d\n", hits, kRays);
        reporter.CheckResult("both sides find the same nearest hits", same && hits > kRays / 10);
        reporter.CheckAtMost(
            "nearest ray: ratio_vs_box2d (queries time / library time)",
            reporter.Ratio("BM_QueriesNearestRaycast", "BM_LibraryNearestRayCast"), 1.3);
    }
    return ran ? reporter.ExitCode() : 1;
}
