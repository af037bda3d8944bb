#include "Runtime/Scripting/InternalCalls/ScriptMessageInternalCalls.h"

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/ScriptMessages.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingString.h"

// SendMessage, BroadcastMessage and SendMessageUpwards of GameObject and Component. The options
// are accepted and ignored: a message that nobody receives is not reported.
namespace
{
using MessageSender = bool (*)(GameObject&, const char*, ScriptingObject*);

GameObject& GameObjectOfSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native != nullptr && native->IsDerivedFrom(GameObject::s_TypeRecord))
        return static_cast<GameObject&>(*native);
    if (native != nullptr && native->IsDerivedFrom(Velta::Component::s_TypeRecord))
        if (GameObject* gameObject = static_cast<Velta::Component*>(native)->GetGameObject())
            return *gameObject;
    ThrowNullReferenceException();
}

template <MessageSender Send>
void SendFromSelf(ScriptingObject* self, ScriptingObject* methodName, ScriptingObject* value, std::int32_t)
{
    GameObject& gameObject = GameObjectOfSelf(self);
    const basic_string name = ScriptingStringTobasic_string(methodName);
    Send(gameObject, name.c_str(), value);
}

const InternalCallEntry kScriptMessageInternalCalls[] = {
    {"VeltaEngine.GameObject::SendMessage", reinterpret_cast<const void*>(&SendFromSelf<&ScriptingSendMessage>)},
    {"VeltaEngine.GameObject::BroadcastMessage",
     reinterpret_cast<const void*>(&SendFromSelf<&ScriptingBroadcastMessage>)},
    {"VeltaEngine.Component::SendMessage", reinterpret_cast<const void*>(&SendFromSelf<&ScriptingSendMessage>)},
    {"VeltaEngine.Component::BroadcastMessage",
     reinterpret_cast<const void*>(&SendFromSelf<&ScriptingBroadcastMessage>)},
    {"VeltaEngine.Component::SendMessageUpwards",
     reinterpret_cast<const void*>(&SendFromSelf<&ScriptingSendMessageUpwards>)},
};
} // namespace

void RegisterScriptMessageInternalCalls()
{
    ScriptingAddInternalCalls(kScriptMessageInternalCalls);
}
