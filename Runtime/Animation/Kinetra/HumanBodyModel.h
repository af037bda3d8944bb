#pragma once

namespace kinetra
{
inline constexpr int kHumanBoneCount = 25;
inline constexpr int kHumanMuscleCount = 55;
inline constexpr int kFingerCount = 5;
inline constexpr int kPhalangeCount = 3;
inline constexpr int kFingerMuscleCount = 4;
inline constexpr int kTranslationValueCount = 8;

struct Human;
struct SkeletonPose;
struct xform;
struct float4;

enum HumanBone
{
    kHips = 0, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot, kSpine,
    kChest, kUpperChest, kNeck, kHead, kLeftShoulder, kRightShoulder, kLeftUpperArm, kRightUpperArm,
    kLeftLowerArm, kRightLowerArm, kLeftHand, kRightHand, kLeftToes, kRightToes, kLeftEye, kRightEye, kJaw,
};

// The three muscles that drive a bone, in table order; -1 for none.
void GetBoneMuscles(int bone, int (&muscles)[3]);
// The bone a translation value moves and the bone whose frame expresses its offset.
int GetTranslationValueReferenceBone(int index);

// The rotation whose matrix has the columns x, y, z (an orthonormal frame), normalised.
float4 QuaternionFromColumns(const float4& x, const float4& y, const float4& z);

// The body transform of a global pose of the human's skeleton: the centre of mass and the
// body orientation, scale one. Bones without a node take no part.
xform ComputeBodyX(const Human& human, const SkeletonPose& global);

// The names of the abstract body; each index must lie within its table.
const char* GetBoneName(int bone);
const char* GetMuscleName(int muscle);
const char* GetFingerName(int finger);
const char* GetPhalangeName(int phalange);
const char* GetFingerMuscleName(int fingerMuscle);
// The bone that translation value index moves, -1 outside 0 to 7.
int GetTranslationValueBone(int index);
} // namespace kinetra
