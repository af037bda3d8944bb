#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"

namespace
{
AnimationStateNetworkProvider* g_Provider = nullptr;
}

int AnimationStateNetworkProvider::GetStateCount(Animation& animation)
{
    return int(animation.GetStateCount());
}

void AnimationStateNetworkProvider::GetStates(Animation& animation,
                                              AnimationStateNetworkRecord* records, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const AnimationState* state = animation.GetStateAtIndex(std::size_t(i));
        if (state == nullptr)
            return;
        records[i].enabled = state->IsEnabled() ? 1 : 0;
        records[i].weight = state->GetWeight();
        records[i].time = float(state->GetTime());
    }
}

void AnimationStateNetworkProvider::SetStates(Animation& animation,
                                              const AnimationStateNetworkRecord* records, int count)
{
    for (int i = 0; i < count; ++i)
    {
        AnimationState* state = animation.GetStateAtIndex(std::size_t(i));
        if (state == nullptr)
            return;
        state->SetEnabled(records[i].enabled != 0);
        state->SetWeight(records[i].weight);
        state->SetTime(records[i].time);
    }
}

void CreateAnimationStateNetworkProvider()
{
    if (g_Provider == nullptr)
        g_Provider = new AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProviderInterface(g_Provider);
}

void DestroyAnimationStateNetworkProvider()
{
    SetIAnimationStateNetworkProviderInterface(nullptr);
    delete g_Provider;
    g_Provider = nullptr;
}
