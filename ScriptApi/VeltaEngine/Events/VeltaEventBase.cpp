#include "ScriptApi/VeltaEngine/Events/VeltaEventBase.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Corlib.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <string>

namespace VeltaEngine::Events
{
using Quenix::Ref;
using Quenix::String;

namespace
{
String ClassNameOf(const Quenix::Object& object)
{
    const Quenix::ClassInfo* own = object.GetClass();
    return Quenix::StringFromUtf8(own != nullptr ? own->name : "");
}

bool IsPrimitive(const Quenix::ClassInfo* scriptClass)
{
    return scriptClass != nullptr && (scriptClass->flags & Quenix::kClassPrimitive) != 0;
}

bool HasParameters(const Quenix::MethodInfo& method, const Quenix::ClassInfo* const* types,
                   std::uint32_t count)
{
    if (method.IsStatic() || method.parameterCount != count)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Quenix::ClassInfo* parameter = method.ParameterType(i);
        if (parameter != types[i] || IsPrimitive(parameter) != IsPrimitive(types[i]))
            return false;
    }
    return true;
}
} // namespace

VeltaEventBase::VeltaEventBase()
    : callList(Quenix::New<ListenerCallList>()),
      persistentGroup(Quenix::New<SerializedListenerGroup>()), eventTypeName(ClassNameOf(*this))
{
}

void VeltaEventBase::OnAfterDeserialize()
{
    MarkPersistentDirty();
    eventTypeName = ClassNameOf(*this);
}

const Quenix::MethodInfo* VeltaEventBase::FindMethodFor(SerializedListener* listener)
{
    const Quenix::ClassInfo& argumentClass =
        SerializedListener::ObjectArgumentClass(listener->argumentCache.Get());
    return FindMethodByMode(listener->listenerMethod, listener->listenerTarget.Get(),
                            static_cast<ListenerArgumentMode>(listener->argumentMode),
                            &argumentClass);
}

const Quenix::MethodInfo* VeltaEventBase::FindMethodByMode(const String& name,
                                                           Quenix::Object* target,
                                                           ListenerArgumentMode mode,
                                                           const Quenix::ClassInfo* argumentType)
{
    const Quenix::ClassInfo* type = nullptr;
    switch (mode)
    {
    case ListenerArgumentMode::EventArgument:
        return FindEventDefinedMethod(name, target);
    case ListenerArgumentMode::NoArgument:
        return FindListenerMethod(target, name, nullptr, 0);
    case ListenerArgumentMode::ObjectValue:
        type = argumentType != nullptr ? argumentType : &VeltaEngine::Object::StaticClass();
        break;
    case ListenerArgumentMode::IntValue:
        type = &Quenix::ClassOf<std::int32_t>();
        break;
    case ListenerArgumentMode::FloatValue:
        type = &Quenix::ClassOf<float>();
        break;
    case ListenerArgumentMode::StringValue:
        type = &Quenix::ClassOf<String>();
        break;
    case ListenerArgumentMode::BoolValue:
        type = &Quenix::ClassOf<bool>();
        break;
    default:
        return nullptr;
    }
    return FindListenerMethod(target, name, &type, 1);
}

void VeltaEventBase::MarkPersistentDirty()
{
    callList->ClearPersistent();
    callsDirty = true;
}

void VeltaEventBase::RebuildPersistentIfDirty()
{
    if (!callsDirty)
        return;
    persistentGroup->Initialize(callList.Get(), this);
    callsDirty = false;
}

void VeltaEventBase::Invoke(const ArgumentArray& arguments)
{
    RebuildPersistentIfDirty();
    callList->Invoke(arguments);
}

String VeltaEventBase::ToString()
{
    const std::string text =
        Quenix::ToUtf8(Quenix::Object::ToString()) + " " + Quenix::ToUtf8(ClassNameOf(*this));
    return Quenix::StringFromUtf8(text);
}

const Quenix::MethodInfo*
VeltaEventBase::FindListenerMethod(Quenix::Object* target, const String& name,
                                   const Quenix::ClassInfo* const* argumentTypes,
                                   std::uint32_t argumentCount)
{
    if (target == nullptr)
        Quenix::Throw<System::NullReferenceException>();
    const std::string wanted = Quenix::ToUtf8(name);
    const Quenix::ClassInfo* root = &Quenix::Corlib::ObjectClass();
    constexpr int kMaxDepth = 256;
    int depth = 0;
    for (const Quenix::ClassInfo* current = target->GetClass();
         current != nullptr && current != root && depth < kMaxDepth;
         current = current->parent, ++depth)
        for (std::uint32_t i = 0; i < current->methodCount; ++i)
        {
            const Quenix::MethodInfo& method = current->methods[i];
            if (wanted == method.name && HasParameters(method, argumentTypes, argumentCount))
                return &method;
        }
    return nullptr;
}

Ref<ListenerCallBase> PlainEvent::MakeCallFromCallback(const PlainCallback& callback)
{
    return Ref<ListenerCallBase>(Quenix::New<RuntimeListenerCall>(callback));
}

const Quenix::MethodInfo* PlainEvent::FindEventDefinedMethod(const String& name,
                                                             Quenix::Object* target)
{
    return FindListenerMethod(target, name, nullptr, 0);
}

Ref<ListenerCallBase> PlainEvent::MakeCall(Quenix::Object* target, const Quenix::MethodInfo* method)
{
    return Ref<ListenerCallBase>(Quenix::New<RuntimeListenerCall>(target, method));
}

const Quenix::ClassInfo& VeltaEventBase::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&VeltaEventBase::callList, "callList", kFieldPrivate),
        DescribeField(&VeltaEventBase::persistentGroup, "persistentGroup",
                      kFieldPrivate | kSerializeField),
        DescribeField(&VeltaEventBase::eventTypeName, "eventTypeName",
                      kFieldPrivate | kSerializeField),
        DescribeField(&VeltaEventBase::callsDirty, "callsDirty", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<VeltaEventBase>("VeltaEngine.Events", "VeltaEventBase", fields);
    return info;
}

const Quenix::ClassInfo& PlainEvent::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&PlainEvent::argumentArray, "argumentArray", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<PlainEvent>("VeltaEngine.Events", "PlainEvent", fields);
    return info;
}
} // namespace VeltaEngine::Events
