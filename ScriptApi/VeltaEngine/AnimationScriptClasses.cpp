#include "ScriptApi/VeltaEngine/AnimationScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/AnimationCurve.h"
#include "ScriptApi/VeltaEngine/RuntimeAnimatorController.h"

void RegisterAnimationScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    const Quenix::ClassInfo* classes[] = {
        &AnimationCurve::StaticClass(),
        &Motion::StaticClass(),
        &AnimationClip::StaticClass(),
        &RuntimeAnimatorController::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
}
