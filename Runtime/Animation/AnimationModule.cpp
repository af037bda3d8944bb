#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/AnimationScriptClassFlags.h"
#include "Runtime/Animation/Kinetra/MuscleValueNames.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Animation/StateMachineBehaviourCall.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Quenix/QuenixScriptCache.h"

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
    UnregisterScriptCacheListener(&FlagAnimationScriptClass); // a second start adds no second listener
    RegisterScriptCacheListener(&FlagAnimationScriptClass);
    RegisterStateMachineBehaviourCall();
}

void CleanupAnimationModule()
{
    ClearStateMachineBehaviourCall();
    UnregisterScriptCacheListener(&FlagAnimationScriptClass);
    g_BonePoseHook = nullptr;
    CleanupDirectorManager();
    delete GetIAnimationInterface();
    SetIAnimationInterface(nullptr);
    kinetra::CleanupMuscleValueNames();
}
