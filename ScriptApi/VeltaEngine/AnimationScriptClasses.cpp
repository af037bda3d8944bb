#include "ScriptApi/VeltaEngine/AnimationScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/AnimationCurve.h"

void RegisterAnimationScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    const Quenix::ClassInfo* classes[] = {
        &AnimationCurve::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
}
