#pragma once

#include <cstdint>

namespace Velta::Kit
{
struct KitFilterData;
}

// Decides for a new pair of shapes whether they touch and what the kit reports about them,
// from the four filter words of each (layer and report flags, collider identity, static,
// dynamic and continuous bits) and the registered physics manager's layer matrix and
// ignore lists.
std::uint32_t PhysicsFilterShader(std::uint32_t attributes0, const Velta::Kit::KitFilterData& data0,
                                  std::uint32_t attributes1, const Velta::Kit::KitFilterData& data1,
                                  std::uint32_t& pairFlags);
