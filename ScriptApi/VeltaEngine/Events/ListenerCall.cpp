#include "ScriptApi/VeltaEngine/Events/ListenerCall.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Object.h"

#include <string>

namespace VeltaEngine::Events
{
using namespace Quenix::Literals;

namespace
{
std::string FullName(const Quenix::ClassInfo* scriptClass)
{
    if (scriptClass == nullptr)
        return "null";
    const std::string space =
        scriptClass->classNamespace != nullptr ? scriptClass->classNamespace : "";
    return space.empty() ? std::string(scriptClass->name) : space + "." + scriptClass->name;
}
} // namespace

ListenerCallBase::ListenerCallBase(Quenix::Object* target, const Quenix::MethodInfo* method)
{
    if (target == nullptr)
        Quenix::Throw<System::ArgumentNullException>("target"_qs);
    if (method == nullptr)
        Quenix::Throw<System::ArgumentNullException>("method"_qs);
    m_BoundTarget = Quenix::Ref<Quenix::Object>(target);
    m_BoundMethod = method;
}

bool ListenerCallBase::AllowInvokeTarget(Quenix::Object* target)
{
    if (target == nullptr || !Quenix::IsInstanceOf(target, &VeltaEngine::Object::StaticClass()))
        return true;
    return VeltaEngine::Object::IsAlive(static_cast<VeltaEngine::Object*>(target));
}

void ListenerCallBase::CheckArgumentType(Quenix::Object* value, const Quenix::ClassInfo& expected)
{
    if (value == nullptr || Quenix::IsInstanceOf(value, &expected))
        return;
    const std::string text =
        "Passed argument 'args[0]' is of the wrong type. Type:" + FullName(value->GetClass()) +
        " Expected:" + FullName(&expected);
    Quenix::Throw<System::ArgumentException>(Quenix::StringFromUtf8(text.c_str()));
}

RuntimeListenerCall::RuntimeListenerCall(Quenix::Object* target, const Quenix::MethodInfo* method)
    : ListenerCallBase(target, method)
{
    AddCallback(Quenix::CreateDelegate<void()>(method, Quenix::Ref<Quenix::Object>(target)));
}

void RuntimeListenerCall::Invoke(const ArgumentArray&)
{
    if (AllowInvokeCallback(m_Callback))
        m_Callback();
}

bool RuntimeListenerCall::Matches(Quenix::Object* target, const Quenix::MethodInfo* method)
{
    return CallbackMatches(m_Callback, target, method);
}

void detail::ThrowArgumentCount(std::int32_t expected, std::int32_t given)
{
    const std::string text = "Passed argument 'args' is invalid size. Expected size is " +
                             std::to_string(expected) + ", got " + std::to_string(given);
    Quenix::Throw<System::ArgumentException>(Quenix::StringFromUtf8(text.c_str()));
}

const Quenix::ClassInfo& ListenerCallBase::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<ListenerCallBase>("VeltaEngine.Events", "ListenerCallBase");
    return info;
}

const Quenix::ClassInfo& RuntimeListenerCall::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<RuntimeListenerCall>("VeltaEngine.Events", "RuntimeListenerCall");
    return info;
}
} // namespace VeltaEngine::Events
