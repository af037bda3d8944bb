#include "Platform/Quenix/Invoke.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Threads.h"
#include "Platform/Quenix/Throw.h"
#include "Platform/Quenix/Thrown.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

namespace Quenix
{
namespace detail
{
namespace
{
// The innermost script frame of the thread: a chain through the frames on the stack, so it
// never overflows, and constant-initialised, so a push is a plain thread-local load and store.
thread_local constinit const ScriptFrame* t_InnermostFrame = nullptr;

// Kept out of the invocation so that its fast path saves no registers for these calls.
[[gnu::noinline]] void ClearException(Ref<Object>* exception)
{
    *exception = nullptr;
}

// A call that does not run: logged when the thread is not attached.
[[gnu::noinline, gnu::cold]] Ref<Object> RefuseCall(const MethodInfo& method)
{
    RequireAttachedThread(method.name);
    return nullptr;
}

Ref<Object> WrapNativeFailure(const char* what)
{
    return Ref<Object>(New<System::Exception>(String::FromUtf8(what)));
}

// Called inside a catch-all: the exception in flight as a script exception object. A script
// exception is itself; a native failure becomes a System.Exception with its text; anything
// else goes on unwinding.
[[gnu::noinline, gnu::cold]] Ref<Object> CaughtAsScriptException()
{
    try
    {
        throw;
    }
    catch (const ThrownException& thrown)
    {
        return thrown.Reference();
    }
    catch (const std::bad_alloc&)
    {
        return WrapNativeFailure("Out of memory.");
    }
    catch (const std::exception& failure)
    {
        return WrapNativeFailure(failure.what());
    }
}
} // namespace
} // namespace detail

ScriptFrame::ScriptFrame(const MethodInfo* method) : m_Method(method), m_Caller(detail::t_InnermostFrame)
{
    detail::t_InnermostFrame = this;
}

ScriptFrame::~ScriptFrame()
{
    detail::t_InnermostFrame = m_Caller;
}

std::vector<const MethodInfo*> CapturedScriptFrames()
{
    std::vector<const MethodInfo*> methods;
    std::size_t guard = 0;
    for (const ScriptFrame* frame = detail::t_InnermostFrame; frame != nullptr && guard < 100000;
         frame = frame->m_Caller, ++guard)
        if (frame->m_Method != nullptr)
            methods.push_back(frame->m_Method);
    return methods;
}

Ref<Object> InvokeMethod(const MethodInfo& method, Object* target, void* const* arguments,
                         Ref<Object>* exception)
{
    if (exception != nullptr && exception->Get() != nullptr) [[unlikely]]
        detail::ClearException(exception);
    if (!detail::t_ThreadAttached || method.invoker == nullptr) [[unlikely]]
        return detail::RefuseCall(method);
    try
    {
        ScriptFrame frame(&method);
        return method.invoker(method.IsStatic() ? nullptr : target, arguments);
    }
    catch (...)
    {
        Ref<Object> caught = detail::CaughtAsScriptException();
        if (exception != nullptr)
            *exception = static_cast<Ref<Object>&&>(caught);
    }
    return nullptr;
}

Ref<Object> InvokeWithoutArguments(const MethodInfo& method, Object* target)
{
    if (!detail::t_ThreadAttached || method.invoker == nullptr) [[unlikely]]
        return detail::RefuseCall(method);
    try
    {
        ScriptFrame frame(&method);
        method.invoker(method.IsStatic() ? nullptr : target, nullptr);
    }
    catch (...)
    {
        return detail::CaughtAsScriptException();
    }
    return nullptr;
}

Ref<Object> InvokeMethodBoxed(const MethodInfo& method, Object* target, Object* const* arguments,
                              std::uint32_t argumentCount, Ref<Object>* exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (argumentCount != method.parameterCount)
    {
        if (exception != nullptr)
            *exception = Ref<Object>(New<System::TargetParameterCountException>());
        return nullptr;
    }
    std::vector<void*> pointers(argumentCount);
    for (std::uint32_t i = 0; i < argumentCount; ++i)
    {
        const ClassInfo* parameter = method.ParameterType(i);
        Object* argument = arguments[i];
        if (parameter != nullptr && parameter->IsValueType())
        {
            if (argument == nullptr || argument->GetClass() != parameter)
            {
                if (exception != nullptr)
                    *exception = Ref<Object>(New<System::ArgumentException>(
                        String::FromUtf8(("Object of type '" + ClassFullName(ClassOfObject(argument)) +
                                          "' cannot be converted to type '" + ClassFullName(parameter) + "'.")
                                             .c_str())));
                return nullptr;
            }
            pointers[i] = BoxedValueAddress(argument);
        }
        else
        {
            if (argument != nullptr && parameter != nullptr && !IsInstanceOf(argument, parameter))
            {
                if (exception != nullptr)
                    *exception = Ref<Object>(New<System::ArgumentException>(
                        String::FromUtf8(("Object of type '" + ClassFullName(argument->GetClass()) +
                                          "' cannot be converted to type '" + ClassFullName(parameter) + "'.")
                                             .c_str())));
                return nullptr;
            }
            pointers[i] = argument;
        }
    }
    return InvokeMethod(method, target, pointers.data(), exception);
}
} // namespace Quenix
