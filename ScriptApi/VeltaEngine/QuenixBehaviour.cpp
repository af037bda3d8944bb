#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "ScriptApi/VeltaEngine/Coroutine.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
Ref<Coroutine> AsCoroutine(const Ref<Quenix::Object>& handle)
{
    return Ref<Coroutine>(static_cast<Coroutine*>(handle.Get()));
}
} // namespace

void QuenixBehaviour::Invoke(const Quenix::String& methodName, float time)
{
    InternalCall<"VeltaEngine.QuenixBehaviour::Invoke(System.String,System.Single)",
                 void(Quenix::Object*, Quenix::Object*, float)>::Invoke(this, methodName.Get(), time);
}

void QuenixBehaviour::InvokeRepeating(const Quenix::String& methodName, float time, float repeatRate)
{
    InternalCall<"VeltaEngine.QuenixBehaviour::InvokeRepeating(System.String,System.Single,System.Single)",
                 void(Quenix::Object*, Quenix::Object*, float, float)>::Invoke(this, methodName.Get(), time,
                                                                               repeatRate);
}

void QuenixBehaviour::CancelInvoke()
{
    Internal_CancelInvokeAll();
}

void QuenixBehaviour::CancelInvoke(const Quenix::String& methodName)
{
    InternalCall<"VeltaEngine.QuenixBehaviour::CancelInvoke(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, methodName.Get());
}

bool QuenixBehaviour::IsInvoking()
{
    return Internal_IsInvokingAll();
}

bool QuenixBehaviour::IsInvoking(const Quenix::String& methodName)
{
    return InternalCall<"VeltaEngine.QuenixBehaviour::IsInvoking(System.String)",
                        bool(Quenix::Object*, Quenix::Object*)>::Invoke(this, methodName.Get());
}

bool QuenixBehaviour::Internal_IsInvokingAll()
{
    return InternalCall<"VeltaEngine.QuenixBehaviour::Internal_IsInvokingAll()", bool(Quenix::Object*)>::Invoke(this);
}

void QuenixBehaviour::Internal_CancelInvokeAll()
{
    InternalCall<"VeltaEngine.QuenixBehaviour::Internal_CancelInvokeAll()", void(Quenix::Object*)>::Invoke(this);
}

Ref<Coroutine> QuenixBehaviour::StartCoroutine(Quenix::Object* routine)
{
    return StartCoroutine_Auto_Internal(routine);
}

Ref<Coroutine> QuenixBehaviour::StartCoroutine(const Quenix::Enumerator& routine)
{
    return StartCoroutine(static_cast<Quenix::Object*>(routine.Get()));
}

void QuenixBehaviour::StopCoroutine(const Quenix::Enumerator& routine)
{
    StopCoroutine(static_cast<Quenix::Object*>(routine.Get()));
}

Ref<Coroutine> QuenixBehaviour::StartCoroutine_Auto_Internal(Quenix::Object* routine)
{
    return AsCoroutine(
        InternalCall<"VeltaEngine.QuenixBehaviour::StartCoroutine_Auto_Internal(System.Collections.IEnumerator)",
                     Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*)>::Invoke(this, routine));
}

Ref<Coroutine> QuenixBehaviour::StartCoroutine(const Quenix::String& methodName)
{
    return StartCoroutine(methodName, nullptr);
}

Ref<Coroutine> QuenixBehaviour::StartCoroutine(const Quenix::String& methodName, Quenix::Object* value)
{
    return AsCoroutine(InternalCall<"VeltaEngine.QuenixBehaviour::StartCoroutine(System.String,System.Object)",
                                    Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*, Quenix::Object*)>::
                           Invoke(this, methodName.Get(), value));
}

void QuenixBehaviour::StopCoroutine(const Quenix::String& methodName)
{
    InternalCall<"VeltaEngine.QuenixBehaviour::StopCoroutine(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, methodName.Get());
}

void QuenixBehaviour::StopCoroutine(Quenix::Object* routine)
{
    StopCoroutineViaEnumerator_Auto(routine);
}

void QuenixBehaviour::StopCoroutine(const Ref<Coroutine>& routine)
{
    StopCoroutine_Auto(routine.Get());
}

void QuenixBehaviour::StopCoroutineViaEnumerator_Auto(Quenix::Object* routine)
{
    InternalCall<"VeltaEngine.QuenixBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, routine);
}

void QuenixBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    InternalCall<"VeltaEngine.QuenixBehaviour::StopCoroutine_Auto(VeltaEngine.Coroutine)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, routine);
}

void QuenixBehaviour::StopAllCoroutines()
{
    InternalCall<"VeltaEngine.QuenixBehaviour::StopAllCoroutines()", void(Quenix::Object*)>::Invoke(this);
}

bool QuenixBehaviour::get_useGUILayout()
{
    return InternalCall<"VeltaEngine.QuenixBehaviour::get_useGUILayout()", bool(Quenix::Object*)>::Invoke(this);
}

void QuenixBehaviour::set_useGUILayout(bool value)
{
    InternalCall<"VeltaEngine.QuenixBehaviour::set_useGUILayout(System.Boolean)",
                 void(Quenix::Object*, std::uint8_t)>::Invoke(this, value ? 1 : 0);
}

const Quenix::ClassInfo& QuenixBehaviour::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&QuenixBehaviour::Invoke>("Invoke"),
        DescribeMethod<&QuenixBehaviour::InvokeRepeating>("InvokeRepeating"),
        DescribeMethod<static_cast<void (QuenixBehaviour::*)()>(&QuenixBehaviour::CancelInvoke)>("CancelInvoke"),
        DescribeMethod<static_cast<bool (QuenixBehaviour::*)()>(&QuenixBehaviour::IsInvoking)>("IsInvoking"),
        DescribeMethod<static_cast<void (QuenixBehaviour::*)()>(&QuenixBehaviour::StopAllCoroutines)>(
            "StopAllCoroutines"),
        DescribeMethod<&QuenixBehaviour::get_useGUILayout>("get_useGUILayout"),
        DescribeMethod<&QuenixBehaviour::set_useGUILayout>("set_useGUILayout"),
    };
    static const ClassInfo info = DescribeClass<QuenixBehaviour>("VeltaEngine", "QuenixBehaviour", methods);
    return info;
}
} // namespace VeltaEngine
