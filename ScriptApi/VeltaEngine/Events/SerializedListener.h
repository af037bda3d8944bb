#pragma once

#include "Platform/Quenix/List.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Events/ListenerCall.h"
#include "ScriptApi/VeltaEngine/Object.h"

#include <cstdint>

namespace VeltaEngine::Events
{
class ListenerCallList;
class VeltaEventBase;

enum class ListenerArgumentMode : std::int32_t
{
    EventArgument = 0,
    NoArgument = 1,
    ObjectValue = 2,
    IntValue = 3,
    FloatValue = 4,
    StringValue = 5,
    BoolValue = 6,
};

// In the player only CallOff matters: such a listener is never called.
enum class ListenerCallState : std::int32_t
{
    CallOff = 0,
    CallInEditorAndPlayer = 1,
    CallInPlayerOnly = 2,
};

// The constant argument a serialized listener passes instead of the event's own.
class ListenerArgumentCache final : public Quenix::Object
{
    QUENIX_CLASS(ListenerArgumentCache, Quenix::Object);

public:
    ListenerArgumentCache() = default;

    void OnBeforeSerialize() { TrimTypeName(); }
    void OnAfterDeserialize() { TrimTypeName(); }
    // Cuts an assembly-qualified name before its version, culture and key parts.
    void TrimTypeName();

    Quenix::Ref<VeltaEngine::Object> objectValue;
    Quenix::String objectTypeName;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    Quenix::String stringValue;
    bool boolValue = false;
};

// A listener stored in scene data: a target object, a method name and how it is called.
class SerializedListener final : public Quenix::Object
{
    QUENIX_CLASS(SerializedListener, Quenix::Object);

public:
    SerializedListener();

    // The target is alive and the method name is not empty.
    bool IsValid();
    // The call this listener stands for on the owner's event, or null.
    Quenix::Ref<ListenerCallBase> GetRuntimeCall(VeltaEventBase* owner);
    static Quenix::Ref<ListenerCallBase> MakeObjectArgumentCall(Quenix::Object* target,
                                                                const Quenix::MethodInfo* method,
                                                                ListenerArgumentCache* cache);
    // The class an object argument's type name names; VeltaEngine.Object when it names none.
    static const Quenix::ClassInfo& ObjectArgumentClass(ListenerArgumentCache* cache);

    Quenix::Ref<VeltaEngine::Object> listenerTarget;
    Quenix::String listenerMethod;
    // Stored as their 32-bit values, as scene data holds them.
    std::int32_t argumentMode = static_cast<std::int32_t>(ListenerArgumentMode::EventArgument);
    Quenix::Ref<ListenerArgumentCache> argumentCache;
    std::int32_t callState = static_cast<std::int32_t>(ListenerCallState::CallInPlayerOnly);
};

class SerializedListenerGroup final : public Quenix::Object
{
    QUENIX_CLASS(SerializedListenerGroup, Quenix::Object);

public:
    SerializedListenerGroup() : listeners(Quenix::List<Quenix::Ref<SerializedListener>>::New()) {}

    // Appends the call of each valid listener, in list order; clears nothing.
    void Initialize(ListenerCallList* calls, VeltaEventBase* owner);

    Quenix::List<Quenix::Ref<SerializedListener>> listeners;
};
} // namespace VeltaEngine::Events
