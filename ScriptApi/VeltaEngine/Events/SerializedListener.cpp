#include "ScriptApi/VeltaEngine/Events/SerializedListener.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/Events/ListenerCallList.h"
#include "ScriptApi/VeltaEngine/Events/VeltaEventBase.h"

#include <string>

namespace VeltaEngine::Events
{
using Quenix::Ref;

namespace
{
// The marker texts of the version, culture and public-key-token parts of a qualified name.
constexpr const char* kQualifierMarkers[] = {", Version=", ", Culture=", ", PublicKeyToken="};

// "Namespace.Class, Assembly" or "Namespace.Class": the class in the named assembly, else in the
// engine's script assembly.
const Quenix::ClassInfo* ClassNamed(const std::string& qualifiedName)
{
    const std::size_t comma = qualifiedName.find(',');
    std::string typeName = qualifiedName.substr(0, comma);
    std::string assembly =
        comma == std::string::npos ? "VeltaEngine" : qualifiedName.substr(comma + 1);
    while (!assembly.empty() && assembly.front() == ' ')
        assembly.erase(assembly.begin());
    assembly = assembly.substr(0, assembly.find(','));
    const std::size_t dot = typeName.rfind('.');
    const std::string classNamespace = dot == std::string::npos ? "" : typeName.substr(0, dot);
    const std::string name = dot == std::string::npos ? typeName : typeName.substr(dot + 1);
    for (const std::string& image : {assembly + ".dll", std::string("VeltaEngine.dll")})
        if (const Quenix::Image* found = Quenix::FindImage(image.c_str()))
            if (const Quenix::ClassInfo* scriptClass =
                    found->FindClass(classNamespace.c_str(), name.c_str()))
                return scriptClass;
    return nullptr;
}
} // namespace

void ListenerArgumentCache::TrimTypeName()
{
    if (objectTypeName.IsNull() || objectTypeName.Length() == 0)
        return;
    const std::string text = Quenix::ToUtf8(objectTypeName);
    std::size_t cut = std::string::npos;
    for (const char* marker : kQualifierMarkers)
        cut = std::min(cut, text.find(marker));
    if (cut != std::string::npos)
        objectTypeName = Quenix::StringFromUtf8(text.substr(0, cut));
}

SerializedListener::SerializedListener() : argumentCache(Quenix::New<ListenerArgumentCache>()) {}

bool SerializedListener::IsValid()
{
    return VeltaEngine::Object::IsAlive(listenerTarget.Get()) && !listenerMethod.IsNull() &&
           listenerMethod.Length() > 0;
}

const Quenix::ClassInfo& SerializedListener::ObjectArgumentClass(ListenerArgumentCache* cache)
{
    if (cache != nullptr && !cache->objectTypeName.IsNull() && cache->objectTypeName.Length() > 0)
        if (const Quenix::ClassInfo* named = ClassNamed(Quenix::ToUtf8(cache->objectTypeName)))
            return *named;
    return VeltaEngine::Object::StaticClass();
}

Ref<ListenerCallBase> SerializedListener::GetRuntimeCall(VeltaEventBase* owner)
{
    if (callState == static_cast<std::int32_t>(ListenerCallState::CallOff) || owner == nullptr)
        return nullptr;
    const Quenix::MethodInfo* method = owner->FindMethodFor(this);
    if (method == nullptr)
        return nullptr;
    Quenix::Object* target = listenerTarget.Get();
    switch (static_cast<ListenerArgumentMode>(argumentMode))
    {
    case ListenerArgumentMode::EventArgument:
        return owner->MakeCall(target, method);
    case ListenerArgumentMode::NoArgument:
        return Ref<ListenerCallBase>(Quenix::New<RuntimeListenerCall>(target, method));
    case ListenerArgumentMode::ObjectValue:
        return MakeObjectArgumentCall(target, method, argumentCache.Get());
    case ListenerArgumentMode::IntValue:
        return Ref<ListenerCallBase>(Quenix::New<ConstantArgumentCall<std::int32_t>>(
            target, method, argumentCache->intValue));
    case ListenerArgumentMode::FloatValue:
        return Ref<ListenerCallBase>(
            Quenix::New<ConstantArgumentCall<float>>(target, method, argumentCache->floatValue));
    case ListenerArgumentMode::StringValue:
        return Ref<ListenerCallBase>(Quenix::New<ConstantArgumentCall<Quenix::String>>(
            target, method, argumentCache->stringValue));
    case ListenerArgumentMode::BoolValue:
        return Ref<ListenerCallBase>(
            Quenix::New<ConstantArgumentCall<bool>>(target, method, argumentCache->boolValue));
    }
    return nullptr;
}

// The argument crosses as an engine-object handle whatever its class, so one instance of the
// constant call serves every object argument type.
Ref<ListenerCallBase> SerializedListener::MakeObjectArgumentCall(Quenix::Object* target,
                                                                 const Quenix::MethodInfo* method,
                                                                 ListenerArgumentCache* cache)
{
    const Quenix::ClassInfo& argumentClass = ObjectArgumentClass(cache);
    Ref<VeltaEngine::Object> value = cache != nullptr ? cache->objectValue : nullptr;
    if (VeltaEngine::Object::IsAlive(value.Get()) &&
        !Quenix::IsInstanceOf(value.Get(), &argumentClass))
        value = nullptr;
    return Ref<ListenerCallBase>(
        Quenix::New<ConstantArgumentCall<Ref<VeltaEngine::Object>>>(target, method, value));
}

void SerializedListenerGroup::Initialize(ListenerCallList* calls, VeltaEventBase* owner)
{
    for (std::int32_t i = 0; i < listeners.Count(); ++i)
    {
        const Ref<SerializedListener> listener = listeners[i];
        if (listener.Get() == nullptr || !listener->IsValid())
            continue;
        if (Ref<ListenerCallBase> call = listener->GetRuntimeCall(owner))
            calls->AddPersistentCall(call);
    }
}

const Quenix::ClassInfo& ListenerArgumentCache::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ListenerArgumentCache::objectValue, "objectValue",
                      kFieldPrivate | kSerializeField),
        DescribeField(&ListenerArgumentCache::objectTypeName, "objectTypeName",
                      kFieldPrivate | kSerializeField),
        DescribeField(&ListenerArgumentCache::intValue, "intValue",
                      kFieldPrivate | kSerializeField),
        DescribeField(&ListenerArgumentCache::floatValue, "floatValue",
                      kFieldPrivate | kSerializeField),
        DescribeField(&ListenerArgumentCache::stringValue, "stringValue",
                      kFieldPrivate | kSerializeField),
        DescribeField(&ListenerArgumentCache::boolValue, "boolValue",
                      kFieldPrivate | kSerializeField),
    };
    static const ClassInfo info =
        DescribeClass<ListenerArgumentCache>("VeltaEngine.Events", "ListenerArgumentCache", fields);
    return info;
}

const Quenix::ClassInfo& SerializedListener::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SerializedListener::listenerTarget, "listenerTarget",
                      kFieldPrivate | kSerializeField),
        DescribeField(&SerializedListener::listenerMethod, "listenerMethod",
                      kFieldPrivate | kSerializeField),
        DescribeField(&SerializedListener::argumentMode, "argumentMode",
                      kFieldPrivate | kSerializeField),
        DescribeField(&SerializedListener::argumentCache, "argumentCache",
                      kFieldPrivate | kSerializeField),
        DescribeField(&SerializedListener::callState, "callState", kFieldPrivate | kSerializeField),
    };
    static const ClassInfo info =
        DescribeClass<SerializedListener>("VeltaEngine.Events", "SerializedListener", fields);
    return info;
}

const Quenix::ClassInfo& SerializedListenerGroup::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SerializedListenerGroup::listeners, "listeners",
                      kFieldPrivate | kSerializeField),
    };
    static const ClassInfo info = DescribeClass<SerializedListenerGroup>(
        "VeltaEngine.Events", "SerializedListenerGroup", fields);
    return info;
}
} // namespace VeltaEngine::Events
