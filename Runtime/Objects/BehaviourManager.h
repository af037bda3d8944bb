#pragma once

#include "Runtime/Objects/BaseBehaviourManager.h"

// The update managers; each runs one pass over the behaviours that joined it.

// The variable-rate update pass (Behaviour::RunUpdate).
class BehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The fixed-step pass (Behaviour::RunFixedUpdate).
class FixedBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The late-update pass (Behaviour::RunLateUpdate).
class LateBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// A second variable-rate pass (Behaviour::RunUpdate).
class UpdateManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The process-wide managers, created by the Behaviour class's initialise hook (on first use
// before it) and destroyed by its clean-up hook.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

void CreateBehaviourManagers();
void DestroyBehaviourManagers();
