#pragma once

#include <cstdint>

class Animation;

// What a network view sends of one state of an observed legacy Animation.
struct AnimationStateNetworkRecord
{
    std::uint8_t enabled = 0;
    float weight = 0;
    float time = 0;
};

// How network code reads and applies the states of a legacy Animation without knowing the
// animation classes (reached through GetIAnimationStateNetworkProviderInterface).
class IAnimationStateNetworkProvider
{
public:
    virtual int GetStateCount(Animation& animation) = 0;
    virtual void GetStates(Animation& animation, AnimationStateNetworkRecord* records, int count) = 0;
    virtual void SetStates(Animation& animation, const AnimationStateNetworkRecord* records,
                           int count) = 0;

protected:
    ~IAnimationStateNetworkProvider() = default;
};
