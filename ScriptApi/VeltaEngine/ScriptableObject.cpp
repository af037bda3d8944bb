#include "ScriptApi/VeltaEngine/ScriptableObject.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
Quenix::Ref<ScriptableObject> ScriptableObject::CreateInstance(const Quenix::String& className)
{
    Quenix::Ref<Quenix::Object> created =
        InternalCall<"VeltaEngine.ScriptableObject::CreateInstance(System.String)",
                     Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(className.Get());
    return Quenix::Ref<ScriptableObject>(static_cast<ScriptableObject*>(created.Get()));
}

Quenix::Ref<ScriptableObject> ScriptableObject::CreateInstance(Quenix::Object* type)
{
    Quenix::Ref<Quenix::Object> created =
        InternalCall<"VeltaEngine.ScriptableObject::CreateInstanceFromType(System.Type)",
                     Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(type);
    return Quenix::Ref<ScriptableObject>(static_cast<ScriptableObject*>(created.Get()));
}

void ScriptableObject::Internal_CreateScriptableObject(const Quenix::Ref<ScriptableObject>& self)
{
    InternalCall<"VeltaEngine.ScriptableObject::Internal_CreateScriptableObject(VeltaEngine."
                 "ScriptableObject)",
                 void(Quenix::Object*)>::Invoke(self.Get());
}

const Quenix::ClassInfo& ScriptableObject::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<Ref<ScriptableObject> (*)(const String&)>(
            &ScriptableObject::CreateInstance)>("CreateInstance"),
        DescribeMethod<static_cast<Ref<ScriptableObject> (*)(Quenix::Object*)>(
            &ScriptableObject::CreateInstance)>("CreateInstance"),
    };
    static const ClassInfo info =
        DescribeClass<ScriptableObject>("VeltaEngine", "ScriptableObject", methods);
    return info;
}
} // namespace VeltaEngine
