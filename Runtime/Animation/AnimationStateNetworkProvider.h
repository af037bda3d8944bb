#pragma once

#include "Runtime/Animation/IAnimationStateNetworkProvider.h"

// The animation module's provider: records are the states in the component's order.
class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Animation& animation) override;
    void GetStates(Animation& animation, AnimationStateNetworkRecord* records, int count) override;
    void SetStates(Animation& animation, const AnimationStateNetworkRecord* records,
                   int count) override;
};

// Made by the Animation class start-up and freed by its shut-down.
void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
