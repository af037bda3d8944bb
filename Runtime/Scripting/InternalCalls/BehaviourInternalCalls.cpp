#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Quenix/Coroutine.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingString.h"

// The internal calls of VeltaEngine.Behaviour, VeltaEngine.QuenixBehaviour and
// VeltaEngine.Coroutine.
namespace
{
Behaviour& UnwrapBehaviourSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->IsDerivedFrom(Behaviour::s_TypeRecord))
        ThrowNullReferenceException();
    return static_cast<Behaviour&>(*native);
}

QuenixBehaviour& UnwrapQuenixBehaviourSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->IsDerivedFrom(QuenixBehaviour::s_TypeRecord))
        ThrowNullReferenceException();
    return static_cast<QuenixBehaviour&>(*native);
}

// The coroutine calls' own test, made before the unwrap of self.
void RequireQuenixBehaviour(ScriptingObject* self, const char* refusal)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native != nullptr && (native->GetInstanceID() == 0 || !native->IsDerivedFrom(QuenixBehaviour::s_TypeRecord)))
        RaiseArgumentException("%s", refusal);
}

constexpr const char* kStartRefusal = "Coroutines can only be started from a QuenixBehaviour";
constexpr const char* kStopRefusal = "Coroutines can only be stopped on a QuenixBehaviour";

bool Behaviour_get_enabled(ScriptingObject* self)
{
    return UnwrapBehaviourSelf(self).GetEnabled();
}

void Behaviour_set_enabled(ScriptingObject* self, std::uint8_t value)
{
    UnwrapBehaviourSelf(self).SetEnabled(value != 0);
}

bool Behaviour_get_isActiveAndEnabled(ScriptingObject* self)
{
    return UnwrapBehaviourSelf(self).IsAddedToManager();
}

void QuenixBehaviour_Internal_CancelInvokeAll(ScriptingObject* self)
{
    UnwrapQuenixBehaviourSelf(self).CancelAllInvokes();
}

bool QuenixBehaviour_Internal_IsInvokingAll(ScriptingObject* self)
{
    return UnwrapQuenixBehaviourSelf(self).IsInvokingAny();
}

void QuenixBehaviour_Invoke(ScriptingObject* self, ScriptingObject* name, float time)
{
    QuenixBehaviour& behaviour = UnwrapQuenixBehaviourSelf(self);
    behaviour.InvokeDelayed(ScriptingStringTobasic_string(name).c_str(), time, 0.0f);
}

void QuenixBehaviour_InvokeRepeating(ScriptingObject* self, ScriptingObject* name, float time, float repeatRate)
{
    QuenixBehaviour& behaviour = UnwrapQuenixBehaviourSelf(self);
    behaviour.InvokeDelayed(ScriptingStringTobasic_string(name).c_str(), time, repeatRate);
}

void QuenixBehaviour_CancelInvoke(ScriptingObject* self, ScriptingObject* name)
{
    QuenixBehaviour& behaviour = UnwrapQuenixBehaviourSelf(self);
    behaviour.CancelInvokeByName(ScriptingStringTobasic_string(name).c_str());
}

bool QuenixBehaviour_IsInvoking(ScriptingObject* self, ScriptingObject* name)
{
    QuenixBehaviour& behaviour = UnwrapQuenixBehaviourSelf(self);
    return behaviour.IsInvokingName(ScriptingStringTobasic_string(name).c_str());
}

ScriptingObjectPtr QuenixBehaviour_StartCoroutine_Auto_Internal(ScriptingObject* self, ScriptingObject* routine)
{
    if (routine == nullptr)
        RaiseNullReferenceException("(null)");
    RequireQuenixBehaviour(self, kStartRefusal);
    return UnwrapQuenixBehaviourSelf(self).StartCoroutineFromEnumerator(routine);
}

ScriptingObjectPtr QuenixBehaviour_StartCoroutine(ScriptingObject* self, ScriptingObject* name,
                                                  ScriptingObject* value)
{
    if (name == nullptr)
        RaiseNullReferenceException("(null)");
    RequireQuenixBehaviour(self, kStartRefusal);
    QuenixBehaviour& behaviour = UnwrapQuenixBehaviourSelf(self);
    const basic_string copy = ScriptingStringTobasic_string(name);
    return behaviour.StartCoroutineByName(copy.c_str(), value);
}

void QuenixBehaviour_StopCoroutine(ScriptingObject* self, ScriptingObject* name)
{
    QuenixBehaviour& behaviour = UnwrapQuenixBehaviourSelf(self);
    behaviour.StopCoroutineByName(ScriptingStringTobasic_string(name).c_str());
}

void QuenixBehaviour_StopCoroutineViaEnumerator_Auto(ScriptingObject* self, ScriptingObject* routine)
{
    if (routine == nullptr)
        RaiseNullReferenceException("(null)");
    RequireQuenixBehaviour(self, kStopRefusal);
    UnwrapQuenixBehaviourSelf(self).StopCoroutineByEnumerator(routine);
}

void QuenixBehaviour_StopCoroutine_Auto(ScriptingObject* self, ScriptingObject* handle)
{
    Coroutine* coroutine = CoroutineOfHandle(handle);
    if (coroutine == nullptr)
        RaiseNullReferenceException("(null)");
    RequireQuenixBehaviour(self, kStopRefusal);
    UnwrapQuenixBehaviourSelf(self).StopCoroutineByHandle(coroutine);
}

void QuenixBehaviour_StopAllCoroutines(ScriptingObject* self)
{
    UnwrapQuenixBehaviourSelf(self).StopAllCoroutines();
}

bool QuenixBehaviour_get_useGUILayout(ScriptingObject* self)
{
    return UnwrapQuenixBehaviourSelf(self).m_UseGUILayout;
}

void QuenixBehaviour_set_useGUILayout(ScriptingObject* self, std::uint8_t value)
{
    UnwrapQuenixBehaviourSelf(self).m_UseGUILayout = value != 0;
}

void Coroutine_ReleaseCoroutine(ScriptingObject* self)
{
    Coroutine::Release(CoroutineOfHandle(self));
}

#define BEHAVIOUR_CALL(className, member)                                                                              \
    {                                                                                                                  \
        "VeltaEngine." #className "::" #member, reinterpret_cast<const void*>(&className##_##member)                  \
    }

const InternalCallEntry kBehaviourInternalCalls[] = {
    BEHAVIOUR_CALL(Behaviour, get_enabled),
    BEHAVIOUR_CALL(Behaviour, set_enabled),
    BEHAVIOUR_CALL(Behaviour, get_isActiveAndEnabled),
    BEHAVIOUR_CALL(QuenixBehaviour, Internal_CancelInvokeAll),
    BEHAVIOUR_CALL(QuenixBehaviour, Internal_IsInvokingAll),
    BEHAVIOUR_CALL(QuenixBehaviour, Invoke),
    BEHAVIOUR_CALL(QuenixBehaviour, InvokeRepeating),
    BEHAVIOUR_CALL(QuenixBehaviour, CancelInvoke),
    BEHAVIOUR_CALL(QuenixBehaviour, IsInvoking),
    BEHAVIOUR_CALL(QuenixBehaviour, StartCoroutine_Auto_Internal),
    BEHAVIOUR_CALL(QuenixBehaviour, StartCoroutine),
    BEHAVIOUR_CALL(QuenixBehaviour, StopCoroutine),
    BEHAVIOUR_CALL(QuenixBehaviour, StopCoroutineViaEnumerator_Auto),
    BEHAVIOUR_CALL(QuenixBehaviour, StopCoroutine_Auto),
    BEHAVIOUR_CALL(QuenixBehaviour, StopAllCoroutines),
    BEHAVIOUR_CALL(QuenixBehaviour, get_useGUILayout),
    BEHAVIOUR_CALL(QuenixBehaviour, set_useGUILayout),
    BEHAVIOUR_CALL(Coroutine, ReleaseCoroutine),
};
#undef BEHAVIOUR_CALL
} // namespace

void RegisterBehaviourInternalCalls()
{
    ScriptingAddInternalCalls(kBehaviourInternalCalls);
}
