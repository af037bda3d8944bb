#include "ScriptApi/VeltaEngine/SetupCoroutine.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Enumerable.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;

namespace
{
// Invoke a method (0x100) among the non-public (0x20), public (0x10) instance (0x4) members.
constexpr std::uint32_t kInvokeMemberFlags = 308;
} // namespace

void SetupCoroutine::InvokeMoveNext(Quenix::Object* enumerator, void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        Quenix::Throw<System::ArgumentException>("Return value address cannot be 0."_qs, "returnValueAddress"_qs);
    auto* steps = dynamic_cast<System::Collections::IEnumerator*>(enumerator);
    if (steps == nullptr)
        Quenix::Throw<System::NullReferenceException>();
    *static_cast<std::uint8_t*>(returnValueAddress) = steps->MoveNext() ? 1 : 0;
}

Quenix::Ref<Quenix::Object> SetupCoroutine::InvokeMember(Quenix::Object* behaviour, const Quenix::String& name,
                                                         Quenix::Object* variable)
{
    if (behaviour == nullptr)
        Quenix::Throw<System::NullReferenceException>();
    Quenix::Array<Quenix::Ref<Quenix::Object>> arguments;
    if (variable != nullptr)
    {
        arguments = Quenix::Array<Quenix::Ref<Quenix::Object>>::New(1);
        arguments[0] = Quenix::Ref<Quenix::Object>(variable);
    }
    return Quenix::InvokeMember(Quenix::ClassOfObject(behaviour), name, kInvokeMemberFlags, behaviour, arguments);
}

const Quenix::ClassInfo& SetupCoroutine::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&SetupCoroutine::InvokeMoveNext>("InvokeMoveNext"),
        DescribeMethod<&SetupCoroutine::InvokeMember>("InvokeMember"),
    };
    static const ClassInfo info =
        DescribeClass<SetupCoroutine>("VeltaEngine", "SetupCoroutine", methods, Flags(kClassSealed | kClassAbstract));
    return info;
}
} // namespace VeltaEngine
