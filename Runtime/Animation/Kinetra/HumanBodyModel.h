#pragma once

namespace kinetra
{
inline constexpr int kHumanBoneCount = 25;
inline constexpr int kHumanMuscleCount = 55;
inline constexpr int kFingerCount = 5;
inline constexpr int kPhalangeCount = 3;
inline constexpr int kFingerMuscleCount = 4;
inline constexpr int kTranslationValueCount = 8;

// The names of the abstract body; each index must lie within its table.
const char* GetBoneName(int bone);
const char* GetMuscleName(int muscle);
const char* GetFingerName(int finger);
const char* GetPhalangeName(int phalange);
const char* GetFingerMuscleName(int fingerMuscle);
// The bone that translation value index moves, -1 outside 0 to 7.
int GetTranslationValueBone(int index);
} // namespace kinetra
