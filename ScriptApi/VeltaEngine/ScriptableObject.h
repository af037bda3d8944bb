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
    static Quenix::Ref<ScriptableObject> CreateInstance(Quenix::Object* type);
    // The generic factory of script data objects: the form above with typeof(T), cast to T.
    template <class T>
    static Quenix::Ref<T> CreateInstance()
    {
        return CastComponent<T>(CreateInstance(TypeObjectOf<T>()));
    }
    static void Internal_CreateScriptableObject(const Quenix::Ref<ScriptableObject>& self);
};
} // namespace VeltaEngine
