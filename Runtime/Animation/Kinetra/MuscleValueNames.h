#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kinetra
{
inline constexpr int kMuscleValueCount = 161;

// The names of the 161 slots of muscle space, in slot order (motion and root transforms, the
// four goals, the body muscles, both hands' finger muscles, the translation values). Built
// once by BuildMuscleValueNames; empty before.
const std::vector<std::string>& MuscleValueNames();
// Fills the names and the table of their CRC-32 ids, sorted by id. Runs once however often
// it is called.
void BuildMuscleValueNames();
// Frees the tables at engine cleanup.
void CleanupMuscleValueNames();
// The slot whose name has this CRC-32, or -1.
int FindMuscleValueSlot(std::uint32_t id);

// Former field names of the avatar and controller constants, registered with the
// serialization layer when the module registers its classes.
void RegisterBlobRenamedFields();
} // namespace kinetra
