#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/AnimationScriptClassFlags.h"
#include "Runtime/Animation/Kinetra/MuscleValueNames.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Animation/SkinningPoseJob.h"
#include "Runtime/Animation/StateMachineBehaviourCall.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Meshes/Renderers/SkinningPoseJobData.h"
#include "Runtime/Quenix/QuenixScriptCache.h"

void InitializeAnimationModule()
{
    SetSkinningPoseJob(&SkinningPoseJob);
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
    SetSkinningPoseJob(nullptr);
    CleanupDirectorManager();
    delete GetIAnimationInterface();
    SetIAnimationInterface(nullptr);
    kinetra::CleanupMuscleValueNames();
}
