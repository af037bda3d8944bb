#pragma once

#include "Platform/Quenix/Enumerator.h"
#include "ScriptApi/VeltaEngine/Behaviour.h"

namespace VeltaEngine
{
class Coroutine;

// The base class of every script component. Delayed calls by name, coroutines and the GUI
// layout flag; the scheduling is the engine's.
class QuenixBehaviour : public Behaviour
{
    QUENIX_CLASS(QuenixBehaviour, Behaviour);

public:
    QuenixBehaviour() = default;

    void Invoke(const Quenix::String& methodName, float time);
    void InvokeRepeating(const Quenix::String& methodName, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const Quenix::String& methodName);
    bool IsInvoking();
    bool IsInvoking(const Quenix::String& methodName);

    Quenix::Ref<Coroutine> StartCoroutine(Quenix::Object* routine);
    Quenix::Ref<Coroutine> StartCoroutine(const Quenix::Enumerator& routine);
    Quenix::Ref<Coroutine> StartCoroutine_Auto(Quenix::Object* routine) { return StartCoroutine(routine); }
    Quenix::Ref<Coroutine> StartCoroutine(const Quenix::String& methodName);
    Quenix::Ref<Coroutine> StartCoroutine(const Quenix::String& methodName, Quenix::Object* value);
    void StopCoroutine(const Quenix::String& methodName);
    void StopCoroutine(Quenix::Object* routine);
    void StopCoroutine(const Quenix::Enumerator& routine);
    void StopCoroutine(const Quenix::Ref<Coroutine>& routine);
    void StopAllCoroutines();

    bool get_useGUILayout();
    void set_useGUILayout(bool value);

private:
    bool Internal_IsInvokingAll();
    void Internal_CancelInvokeAll();
    Quenix::Ref<Coroutine> StartCoroutine_Auto_Internal(Quenix::Object* routine);
    void StopCoroutineViaEnumerator_Auto(Quenix::Object* routine);
    void StopCoroutine_Auto(Coroutine* routine);
};
} // namespace VeltaEngine
