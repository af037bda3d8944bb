#pragma once

#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
// The base of script classes whose instances are engine assets made by script code.
class ScriptableObject : public Object
{
    QUENIX_CLASS(ScriptableObject, Object);

public:
    ScriptableObject() = default;
    static Quenix::Ref<ScriptableObject> CreateInstance(const Quenix::String& className);
    static void Internal_CreateScriptableObject(const Quenix::Ref<ScriptableObject>& self);
};
} // namespace VeltaEngine
