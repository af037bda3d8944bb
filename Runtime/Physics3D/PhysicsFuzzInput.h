#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzz input of the physics classes' stored data: the first byte picks the class (modulo
// the class count), the rest is that class's stored bytes. They are read natively and
// byte-swapped into fresh objects, then what the native read kept is written, read and written
// again. Two entries are not classes: stored collision meshes in the kit's cooked form, and a
// terrain's height field description.
// Shared by the fuzz target and the suite's replay of its corpus.
enum PhysicsFuzzResult : int
{
    kPhysicsFuzzStable = 0,
    // The second write of what was read differs from the first: a repair that is not stable.
    kPhysicsFuzzRewriteDiffers = 1,
};

PhysicsFuzzResult ReadPhysicsFuzzInput(const std::uint8_t* data, std::size_t size);
std::size_t PhysicsFuzzClassCount();
// A seed: the class's default stored bytes behind its selector.
std::vector<std::uint8_t> PhysicsFuzzDefaultInput(std::size_t classIndex);
