#include "ScriptApi/BehaviourScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/Bounds.h"
#include "ScriptApi/VeltaEngine/Coroutine.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/DebugLogHandler.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/SetupCoroutine.h"
#include "ScriptApi/VeltaEngine/YieldInstruction.h"

void RegisterBehaviourScriptClasses(Quenix::Image& image)
{
    const Quenix::ClassInfo* classes[] = {
        &VeltaEngine::Behaviour::StaticClass(),        &VeltaEngine::QuenixBehaviour::StaticClass(),
        &VeltaEngine::YieldInstruction::StaticClass(), &VeltaEngine::Coroutine::StaticClass(),
        &VeltaEngine::WaitForEndOfFrame::StaticClass(), &VeltaEngine::WaitForFixedUpdate::StaticClass(),
        &VeltaEngine::WaitForSeconds::StaticClass(),   &VeltaEngine::SetupCoroutine::StaticClass(),
        &VeltaEngine::Debug::StaticClass(),            &VeltaEngine::DebugLogHandler::StaticClass(),
        &VeltaEngine::Bounds::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        if (image.FindClass(scriptClass->classNamespace, scriptClass->name) == nullptr)
            image.AddClass(*scriptClass);
}
