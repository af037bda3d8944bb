#pragma once

#include "Runtime/Scripting/InternalCallFamily.h"

#include <cstddef>
#include <span>

// Every internal call that the engine's script API has, by family: 903 bare names
// ("VeltaEngine.Object::Destroy") in 112 classes. The registration test compares what the
// families register with these names.
inline constexpr std::size_t kInternalCallNameCount = 903;

struct InternalCallFamilyNames
{
    InternalCallFamily family;
    std::span<const char* const> names;
};

// One entry per family, in the order of InternalCallFamily.
std::span<const InternalCallFamilyNames> InternalCallNamesByFamily();
