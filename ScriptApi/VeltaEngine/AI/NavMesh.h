#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"

namespace VeltaEngine::AI
{
// The navigation system's hook before its update: scripts may set a handler to move agents or
// carve obstacles first.
class NavMesh : public Quenix::Object
{
    QUENIX_CLASS(NavMesh, Quenix::Object);

public:
    using OnNavMeshPreUpdate = Quenix::Delegate<void()>;

    // Called by the engine's navigation code before each of its updates.
    static void Internal_CallOnNavMeshPreUpdate();

    static inline OnNavMeshPreUpdate preUpdateHandler;
};
} // namespace VeltaEngine::AI
