#include "Runtime/Animation/Kinetra/HumanBodyModel.h"

namespace kinetra
{
namespace
{
const char* const kBoneNames[kHumanBoneCount] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot", "Spine", "Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "RightShoulder",
    "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand",
    "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

const char* const kMuscleNames[kHumanMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back",
    "Chest Left-Right", "Chest Twist Left-Right", "UpperChest Front-Back", "UpperChest Left-Right",
    "UpperChest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right",
    "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
    "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close",
    "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up",
    "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out",
    "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
    "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch",
    "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kPhalangeCount] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerMuscleNames[kFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched",
                                                            "3 Stretched"};
// Spine, Chest, UpperChest, Neck, LeftUpperLeg, RightUpperLeg, LeftShoulder, RightShoulder.
const int kTranslationValueBones[kTranslationValueCount] = {7, 8, 9, 10, 1, 2, 12, 13};
} // namespace

const char* GetBoneName(int bone)
{
    return kBoneNames[bone];
}

const char* GetMuscleName(int muscle)
{
    return kMuscleNames[muscle];
}

const char* GetFingerName(int finger)
{
    return kFingerNames[finger];
}

const char* GetPhalangeName(int phalange)
{
    return kPhalangeNames[phalange];
}

const char* GetFingerMuscleName(int fingerMuscle)
{
    return kFingerMuscleNames[fingerMuscle];
}

int GetTranslationValueBone(int index)
{
    return index >= 0 && index < kTranslationValueCount ? kTranslationValueBones[index] : -1;
}

int GetTranslationValueReferenceBone(int index)
{
    // Spine / Hips, Chest / Spine, UpperChest / Chest, Neck / UpperChest, the upper legs / Hips,
    // the shoulders / UpperChest.
    constexpr int kReferenceBones[kTranslationValueCount] = {kHips, kSpine, kChest, kUpperChest,
                                                             kHips, kHips,  kUpperChest, kUpperChest};
    return index >= 0 && index < kTranslationValueCount ? kReferenceBones[index] : -1;
}

namespace
{
constexpr int kBoneMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, {21, 22, 23}, {29, 30, 31}, {24, -1, 25}, {32, -1, 33}, {26, 27, -1}, {34, 35, -1},
    {0, 1, 2},    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {12, 13, 14}, {37, 38, -1}, {46, 47, -1},
    {39, 40, 41}, {48, 49, 50}, {42, -1, 43}, {51, -1, 52}, {44, 45, -1}, {53, 54, -1}, {28, -1, -1},
    {36, -1, -1}, {15, 16, -1}, {17, 18, -1}, {19, 20, -1}};
} // namespace

void GetBoneMuscles(int bone, int (&muscles)[3])
{
    for (int i = 0; i < 3; ++i)
        muscles[i] = bone >= 0 && bone < kHumanBoneCount ? kBoneMuscles[bone][i] : -1;
}
} // namespace kinetra
