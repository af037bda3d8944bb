// Fixed steps of 1,000 dynamic boxes settling on a plane: through the physics manager (the
// step as an engine job with its completion wait, the kit's damping and sleep passes and the
// contact reports) against the same boxes in a bare Bullet world stepped directly. Each
// iteration puts every box back on its starting grid, 0.6 m above the plane, and runs 30
// steps. Target: the manager within 1.5x of Bullet alone.
//
// Both sides are checked after the runs: every box came down to rest on the plane.

#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Velta::Kit;

namespace
{
constexpr int kSide = 32; // the first 1,000 places of a 32 x 32 grid
constexpr int kBoxes = 1000;
constexpr int kStepsPerIteration = 30;
constexpr float kDt = 0.02f;

class BenchPhysicsManager : public PhysicsManager
{
public:
    BenchPhysicsManager() : PhysicsManager(kMemDefault, kCreateObjectDefault) {}
    ~BenchPhysicsManager() override = default;
};

KitVec3 GridPosition(int i)
{
    return {static_cast<float>(i % kSide) * 1.5f - 24, 1.1f,
            static_cast<float>(i / kSide) * 1.5f - 24};
}

struct EngineSide
{
    std::vector<KitRigidDynamic*> boxes;
    std::vector<KitRigidActor*> actors;
    std::vector<KitShape*> shapes;

    void Build()
    {
        KitScene& scene = *GetPhysicsModuleState().scene;
        KitMaterial& material = *GetPhysicsModuleState().kitDefaultMaterial;
        auto add = [&](KitRigidActor* actor, const KitGeometry& geometry, std::uint32_t word2)
        {
            auto* shape =
                new KitShape(geometry, material, kKitShapeSimulation | kKitShapeSceneQuery);
            // Layer 0, touch found, persists and lost reported, static or dynamic.
            shape->setSimulationFilterData({(4u | 8u | 16u) << 8, 0, word2, 0});
            actor->attachShape(*shape);
            shapes.push_back(shape);
            actors.push_back(actor);
            return actor;
        };
        scene.addActor(
            *add(new KitRigidStatic({{}, {0, -0.5f, 0}}), KitGeometry::Box({100, 0.5f, 100}), 1));
        for (int i = 0; i < kBoxes; ++i)
        {
            auto* box = new KitRigidDynamic({{}, GridPosition(i)});
            add(box, KitGeometry::Box({0.5f, 0.5f, 0.5f}), 2);
            box->updateMassAndInertia(1);
            scene.addActor(*box);
            boxes.push_back(box);
        }
    }
    void Reset()
    {
        for (int i = 0; i < kBoxes; ++i)
        {
            boxes[i]->setGlobalPose({{}, GridPosition(i)});
            boxes[i]->setLinearVelocity({0, 0, 0});
            boxes[i]->setAngularVelocity({0, 0, 0});
        }
    }
    void Release()
    {
        for (KitRigidActor* actor : actors)
            actor->release();
        for (KitShape* shape : shapes)
            delete shape;
    }
};

struct BulletSide
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(100, 0.5f, 100)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    void Build()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 4;
        boxShape.setMargin(0.04f);
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
        floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(floorInfo));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBoxes; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            const KitVec3 p = GridPosition(i);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    void Reset()
    {
        for (int i = 0; i < kBoxes; ++i)
        {
            btRigidBody& body = *bodies[i + 1];
            const KitVec3 p = GridPosition(i);
            btTransform pose(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.activate(true);
        }
    }
    ~BulletSide()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
};

EngineSide* g_Engine = nullptr;
BulletSide* g_Bullet = nullptr;
BenchPhysicsManager* g_Manager = nullptr;

void BM_ManagerFixedSteps(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_Engine->Reset();
        for (int step = 0; step < kStepsPerIteration; ++step)
            g_Manager->FixedUpdate();
    }
}

void BM_BulletWorldSteps(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_Bullet->Reset();
        for (int step = 0; step < kStepsPerIteration; ++step)
            g_Bullet->world.stepSimulation(kDt, 0, kDt);
    }
}

BENCHMARK(BM_ManagerFixedSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BulletWorldSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

bool AllEngineBoxesRest()
{
    for (KitRigidDynamic* box : g_Engine->boxes)
        if (std::fabs(box->getGlobalPose().p.y - 0.5f) > 0.05f)
            return false;
    return true;
}

bool AllBulletBoxesRest()
{
    for (std::size_t i = 1; i < g_Bullet->bodies.size(); ++i)
        if (std::fabs(g_Bullet->bodies[i]->getWorldTransform().getOrigin().y() - 0.5f) > 0.05f)
            return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    SetMainThreadId(CurrentThreadId());
    CreateJobSystem();
    InitializePhysicsClass();
    g_Manager = new BenchPhysicsManager;
    SetManagerInSlot(kPhysicsManagerSlot, g_Manager);
    g_Engine = new EngineSide;
    g_Engine->Build();
    g_Bullet = new BulletSide;
    g_Bullet->Build();
    // The medians of interleaved repetitions, so that a busy machine weighs on subject and
    // baseline alike.
    RatioReporter reporter;
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
    if (ran)
    {
        reporter.CheckResult("the manager's boxes rest on the plane", AllEngineBoxesRest());
        reporter.CheckResult("Bullet's boxes rest on the plane", AllBulletBoxesRest());
        reporter.CheckAtMost("fixed steps: ratio_vs_bullet (manager time / Bullet time)",
                             reporter.Ratio("BM_ManagerFixedSteps", "BM_BulletWorldSteps"), 1.5);
    }
    g_Engine->Release();
    delete g_Engine;
    delete g_Bullet;
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    delete g_Manager;
    CleanupPhysicsClass();
    DestroyJobSystem();
    return ran ? reporter.ExitCode() : 1;
}
