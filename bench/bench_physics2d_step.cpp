// Fixed steps of 1,000 dynamic 1 x 1 boxes settling on ten edge colliders: through the 2D
// manager (the library step with the module's contact filter, pre-solve and reports, then the
// poses written back to the transforms) against the same boxes and edges in a bare library
// world stepped directly with the same step and iteration counts. Each iteration puts every
// box back 0.6 above its edge, at rest and awake, and runs 30 steps. Target: the manager
// within 1.3x of the library alone.
//
// Both sides are checked after the runs: every box came down to rest on its edge.

#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "bench/support/Physics2DBenchWorld.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kBoxes = 1000;
constexpr int kEdges = 10;
constexpr int kBoxesPerEdge = kBoxes / kEdges;
constexpr float kSpacing = 1.5f;
constexpr float kEdgeLength = kBoxesPerEdge * kSpacing;
constexpr int kStepsPerIteration = 30;
constexpr float kDt = 0.02f;
constexpr float kStartHeight = 1.1f;

// Edge k runs under boxes k * 100 to k * 100 + 99; the edges lie end to end with a gap.
float EdgeStart(int edge)
{
    return static_cast<float>(edge) * (kEdgeLength + 2) - 800;
}

b2Vec2 BoxStart(int i)
{
    const int edge = i / kBoxesPerEdge;
    return b2Vec2(EdgeStart(edge) + (static_cast<float>(i % kBoxesPerEdge) + 0.5f) * kSpacing,
                  kStartHeight);
}

void PutBack(b2Body& body, const b2Vec2& position)
{
    body.SetTransform(position, 0);
    body.SetLinearVelocity(b2Vec2(0, 0));
    body.SetAngularVelocity(0);
    body.SetAwake(true);
}

struct EngineSide
{
    std::vector<Rigidbody2D*> bodies;
    Physics2DSettings* settings = nullptr;

    void Build()
    {
        settings = StartPhysics2DBenchWorld();
        for (int edge = 0; edge < kEdges; ++edge)
        {
            GameObject& ground = MakePhysics2DBenchObject(Vector3f(0, 0, 0), "EdgeCollider2D");
            const Vector2f points[2] = {Vector2f(EdgeStart(edge), 0),
                                        Vector2f(EdgeStart(edge) + kEdgeLength, 0)};
            ground.QueryComponent<EdgeCollider2D>()->SetPoints(points, 2);
            ground.Activate();
        }
        for (int i = 0; i < kBoxes; ++i)
        {
            const b2Vec2 p = BoxStart(i);
            GameObject& box =
                MakePhysics2DBenchObject(Vector3f(p.x, p.y, 0), "Rigidbody2D", "BoxCollider2D");
            box.Activate();
            bodies.push_back(box.QueryComponent<Rigidbody2D>());
        }
    }
    void Reset()
    {
        for (int i = 0; i < kBoxes; ++i)
            PutBack(*bodies[i]->GetBody(), BoxStart(i));
    }
    bool AllRest() const
    {
        for (const Rigidbody2D* body : bodies)
            if (std::fabs(body->GetBody()->GetPosition().y - 0.5f) > 0.05f)
                return false;
        return true;
    }
};

struct LibrarySide
{
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> boxes;

    void Build(int velocityIterations, int positionIterations)
    {
        m_VelocityIterations = velocityIterations;
        m_PositionIterations = positionIterations;
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        for (int edge = 0; edge < kEdges; ++edge)
        {
            b2EdgeShape shape;
            shape.SetTwoSided(b2Vec2(EdgeStart(edge), 0), b2Vec2(EdgeStart(edge) + kEdgeLength, 0));
            ground->CreateFixture(&shape, 0);
        }
        b2PolygonShape square;
        square.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &square;
        fixture.density = 1;
        fixture.friction = 0.4f;
        for (int i = 0; i < kBoxes; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = BoxStart(i);
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&fixture);
            boxes.push_back(body);
        }
    }
    void Reset()
    {
        for (int i = 0; i < kBoxes; ++i)
            PutBack(*boxes[i], BoxStart(i));
    }
    void Step() { world.Step(kDt, m_VelocityIterations, m_PositionIterations); }
    bool AllRest() const
    {
        for (const b2Body* body : boxes)
            if (std::fabs(body->GetPosition().y - 0.5f) > 0.05f)
                return false;
        return true;
    }

private:
    int m_VelocityIterations = 8;
    int m_PositionIterations = 3;
};

EngineSide* g_Engine = nullptr;
LibrarySide* g_Library = nullptr;

void BM_ManagerFixedSteps(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_Engine->Reset();
        for (int step = 0; step < kStepsPerIteration; ++step)
            GetPhysics2DManager()->Simulate();
    }
}

void BM_LibraryWorldSteps(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_Library->Reset();
        for (int step = 0; step < kStepsPerIteration; ++step)
            g_Library->Step();
    }
}

BENCHMARK(BM_ManagerFixedSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryWorldSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    g_Engine = new EngineSide;
    g_Engine->Build();
    g_Library = new LibrarySide;
    g_Library->Build(g_Engine->settings->GetVelocityIterations(),
                     g_Engine->settings->GetPositionIterations());
    // Processor time of the one working thread (neither side uses jobs); the medians of
    // interleaved repetitions, so that a busy machine weighs on subject and baseline alike.
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
    if (ran)
    {
        reporter.CheckResult("the manager's boxes rest on their edges", g_Engine->AllRest());
        reporter.CheckResult("the library's boxes rest on their edges", g_Library->AllRest());
        reporter.CheckAtMost("fixed steps: ratio_vs_box2d (manager time / library time)",
                             reporter.Ratio("BM_ManagerFixedSteps", "BM_LibraryWorldSteps"), 1.3);
    }
    delete g_Library;
    return ran ? reporter.ExitCode() : 1;
}
