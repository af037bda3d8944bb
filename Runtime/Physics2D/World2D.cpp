#include "Runtime/Physics2D/World2D.h"


#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Physics2D/Box2DAdditions/Physics2DAllocation.h"
#include "Runtime/Physics2D/Box2DAdditions/Physics2DTuning.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/PlayerLoop.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <new>
#include <utility>

namespace
{
// Right after the 3D physics step inside the fixed-step loop, and right after the 3D
// interpolation once per frame.
constexpr int kPhysics2DSimulationSlot = 42;
constexpr int kPhysics2DInterpolationSlot = 48;
// A deferred change may defer others; the queue is drained a bounded number of rounds.
constexpr int kMaxDeferredRounds = 16;

World2D* g_World = nullptr;

void SimulateWhilePlaying()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (Physics2DManager* manager = World2D::GetManager())
        manager->Simulate();
}

void InterpolateWhilePlaying()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (Physics2DManager* manager = World2D::GetManager())
        manager->Interpolate();
}

void RebuildWorldAfterUnload()
{
    if (g_World)
        g_World->RebuildIfEmpty();
}
} // namespace

World2D* GetWorld2D()
{
    return g_World;
}

World2D::World2D()
{
    BuildWorld(0, -9.81f);
}

World2D::~World2D()
{
    ReleaseWorld();
}

void World2D::Create()
{
    if (g_World)
        return;
    // Keeps the allocation routing in the link: the library reaches it only by symbol.
    (void)GetPhysics2DAllocationCounts();
    void* storage = LabelAllocate(sizeof(World2D), 16, kMemPhysics2D, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    g_World = new (storage) World2D();
    PlayerLoopSlotTable[kPhysics2DSimulationSlot] = &SimulateWhilePlaying;
    PlayerLoopSlotTable[kPhysics2DInterpolationSlot] = &InterpolateWhilePlaying;
    GetGlobalCallbacks().sceneObjectsUnloaded.Register(&RebuildWorldAfterUnload);
}

void World2D::Destroy()
{
    if (!g_World)
        return;
    if (PlayerLoopSlotTable[kPhysics2DSimulationSlot] == &SimulateWhilePlaying)
        PlayerLoopSlotTable[kPhysics2DSimulationSlot] = nullptr;
    if (PlayerLoopSlotTable[kPhysics2DInterpolationSlot] == &InterpolateWhilePlaying)
        PlayerLoopSlotTable[kPhysics2DInterpolationSlot] = nullptr;
    GetGlobalCallbacks().sceneObjectsUnloaded.Unregister(&RebuildWorldAfterUnload);
    World2D* world = g_World;
    g_World = nullptr;
    world->~World2D();
    LabelFree(world, kMemPhysics2D);
}

Physics2DManager* World2D::GetManager()
{
    return GetPhysics2DManager();
}

Physics2DSettings* World2D::GetSettings()
{
    return GetPhysics2DSettings();
}

void World2D::BuildWorld(float gravityX, float gravityY)
{
    m_World = new b2World(b2Vec2(gravityX, gravityY));
    m_World->SetContactListener(&m_Listener);
    m_World->SetContactFilter(&m_Filter);
    m_World->SetAllowSleeping(GetPhysics2DTuning().allowSleeping);
    b2BodyDef ground;
    ground.type = b2_staticBody;
    ground.awake = false;
    m_GroundBody = m_World->CreateBody(&ground);
}

void World2D::ReleaseWorld()
{
    if (!m_World)
        return;
    // Joint components outlive the world: their library joints go with it.
    for (b2Joint* joint = m_World->GetJointList(); joint; joint = joint->GetNext())
        if (auto* component = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer))
            component->ForgetLibraryJoint();
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    delete m_World;
    m_World = nullptr;
    m_SideTables.Clear();
    m_DeferredChanges.clear();
}

bool World2D::IsLocked() const
{
    return m_World && m_World->IsLocked();
}

void World2D::RunWhenUnlocked(std::function<void()> change)
{
    if (IsLocked())
        m_DeferredChanges.push_back(std::move(change));
    else
        change();
}

void World2D::RunDeferredChanges()
{
    for (int round = 0; round < kMaxDeferredRounds && !m_DeferredChanges.empty(); ++round)
    {
        std::vector<std::function<void()>> changes;
        changes.swap(m_DeferredChanges);
        for (std::function<void()>& change : changes)
            change();
    }
    m_DeferredChanges.clear();
}

void World2D::RebuildIfEmpty()
{
    if (!m_World || m_World->GetBodyCount() > 1 || m_World->GetJointCount() > 0)
        return;
    if (m_GroundBody->GetFixtureList() || m_GroundBody->GetJointList())
        return;
    Vector2f gravity(0, -9.81f);
    if (const Physics2DSettings* settings = GetSettings())
        gravity = settings->GetGravity();
    ReleaseWorld();
    BuildWorld(gravity.x, gravity.y);
}
