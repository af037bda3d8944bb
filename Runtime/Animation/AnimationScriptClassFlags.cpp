#include "Runtime/Animation/AnimationScriptClassFlags.h"

#include "Platform/Quenix/Reflection.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Scripting/ScriptingClass.h"

void FlagAnimationScriptClass(QuenixScriptCache& cache)
{
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    const ScriptingClass* scriptClass = cache.scriptClass;
    cache.isStateMachineBehaviour = scriptClass != nullptr && classes.stateMachineBehaviour != nullptr &&
                                    ScriptingClassIsSubclassOf(scriptClass, classes.stateMachineBehaviour);
    cache.sharedBetweenAnimators = scriptClass != nullptr && classes.sharedBetweenAnimatorsAttribute != nullptr &&
                                   Quenix::ClassHasAttribute(scriptClass, classes.sharedBetweenAnimatorsAttribute);
}
