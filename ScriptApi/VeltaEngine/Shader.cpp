#include "ScriptApi/VeltaEngine/Shader.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;

Ref<Shader> Shader::Find(const Quenix::String& name)
{
    Ref<Quenix::Object> found =
        InternalCall<"VeltaEngine.Shader::Find(System.String)",
                     Ref<Quenix::Object>(Quenix::Object*)>::Invoke(name.Get());
    return Ref<Shader>(static_cast<Shader*>(found.Get()));
}

std::int32_t Shader::PropertyToID(const Quenix::String& name)
{
    return InternalCall<"VeltaEngine.Shader::PropertyToID(System.String)",
                        std::int32_t(Quenix::Object*)>::Invoke(name.Get());
}

bool Shader::get_isSupported()
{
    return InternalCall<"VeltaEngine.Shader::get_isSupported()", bool(Quenix::Object*)>::Invoke(this);
}

const Quenix::ClassInfo& Shader::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Shader>("VeltaEngine", "Shader");
    return info;
}
} // namespace VeltaEngine
