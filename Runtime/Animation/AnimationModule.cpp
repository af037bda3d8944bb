#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Kinetra/MuscleValueNames.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Director/DirectorManager.h"

namespace
{
BonePoseHook g_BonePoseHook = nullptr;

// Bone poses come from animators, which this module does not play yet: nothing is written.
void AnimatorBonePose(const void*, void*, int) {}
} // namespace

BonePoseHook GetAnimationBonePoseHook()
{
    return g_BonePoseHook;
}

void InitializeAnimationModule()
{
    g_BonePoseHook = &AnimatorBonePose;
    if (GetIAnimationInterface() == nullptr)
        SetIAnimationInterface(new KinetraAnimation());
    kinetra::BuildMuscleValueNames();
    InitializeDirectorManager();
}

void CleanupAnimationModule()
{
    g_BonePoseHook = nullptr;
    CleanupDirectorManager();
    delete GetIAnimationInterface();
    SetIAnimationInterface(nullptr);
    kinetra::CleanupMuscleValueNames();
}
