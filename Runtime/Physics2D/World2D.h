#pragma once

#include "Runtime/Physics2D/Box2DAdditions/FixtureSideTables.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/WorldContactFilter2D.h"

#include <cstdint>
#include <functional>
#include <vector>

class b2Body;
class b2World;
class Physics2DManager;
class Physics2DSettings;

// The single 2D world: the library world, its static ground body (colliders without a
// rigidbody put their shapes on it), the contact listener and the contact filter. Made when
// the settings class starts and torn down when it stops. Main thread only.
class World2D
{
public:
    static void Create();
    static void Destroy();

    b2World* GetWorld() const { return m_World; }
    b2Body* GetGroundBody() const { return m_GroundBody; }
    CollisionListener2D& GetListener() { return m_Listener; }
    FixtureSideTables& GetSideTables() { return m_SideTables; }
    static Physics2DManager* GetManager();
    static Physics2DSettings* GetSettings();

    // True inside the library step, when the library refuses changes to bodies and fixtures.
    bool IsLocked() const;
    // Runs the change now, or after the step when the world is locked.
    void RunWhenUnlocked(std::function<void()> change);
    void RunDeferredChanges();

    // After a scene unload: a world left with at most one body and no joint, and a ground body
    // without fixtures and joints, is made anew with the settings' gravity.
    void RebuildIfEmpty();

private:
    World2D();
    ~World2D();
    void BuildWorld(float gravityX, float gravityY);
    void ReleaseWorld();

    b2World* m_World = nullptr;
    b2Body* m_GroundBody = nullptr;
    CollisionListener2D m_Listener;
    WorldContactFilter2D m_Filter;
    FixtureSideTables m_SideTables;
    std::vector<std::function<void()>> m_DeferredChanges;
};

// Null before the settings class starts and after it stops.
World2D* GetWorld2D();
