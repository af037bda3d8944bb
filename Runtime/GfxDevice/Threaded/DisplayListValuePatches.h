#pragma once

#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>
#include <vector>

class DisplayListPatches;

// Turns the value patches of one stage's value block, written at blockStart of a list being
// recorded, into patches of the list: each value is looked up again by its name when the list
// is played (built-ins by their index).
void AppendProgramValuePatches(DisplayListPatches& patches,
                               const std::vector<GpuProgramParameters::ValuePatch>& values,
                               std::uint64_t blockStart);
