#pragma once

#include <cstdint>

namespace Velta
{
class Component;
}

// One entry of a game object's ordered component list. Queries test the stored type index and
// never touch the component: -1 marks a component that is missing.
struct ComponentPair
{
    static constexpr std::int32_t kMissingTypeIndex = -1;

    std::int32_t typeIndex = kMissingTypeIndex;
    Velta::Component* component = nullptr;
};
