#include "Runtime/Objects/BehaviourManager.h"

#include "Runtime/Objects/Behaviour.h"

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;

template <class Manager>
Manager& EnsureManager(Manager*& manager)
{
    if (manager == nullptr)
        manager = new Manager();
    return *manager;
}

template <class Manager>
void DestroyManager(Manager*& manager)
{
    delete manager;
    manager = nullptr;
}
} // namespace

void BehaviourManager::Update()
{
    RunPass<&Behaviour::RunUpdate>();
}

void FixedBehaviourManager::Update()
{
    RunPass<&Behaviour::RunFixedUpdate>();
}

void LateBehaviourManager::Update()
{
    RunPass<&Behaviour::RunLateUpdate>();
}

void UpdateManager::Update()
{
    RunPass<&Behaviour::RunUpdate>();
}

BehaviourManager& GetBehaviourManager()
{
    return EnsureManager(s_BehaviourManager);
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return EnsureManager(s_FixedBehaviourManager);
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return EnsureManager(s_LateBehaviourManager);
}

UpdateManager& GetUpdateManager()
{
    return EnsureManager(s_UpdateManager);
}

void CreateBehaviourManagers()
{
    EnsureManager(s_BehaviourManager);
    EnsureManager(s_FixedBehaviourManager);
    EnsureManager(s_LateBehaviourManager);
    EnsureManager(s_UpdateManager);
}

void DestroyBehaviourManagers()
{
    DestroyManager(s_BehaviourManager);
    DestroyManager(s_FixedBehaviourManager);
    DestroyManager(s_LateBehaviourManager);
    DestroyManager(s_UpdateManager);
}
