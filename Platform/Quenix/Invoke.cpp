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
std::vector<const MethodInfo*>& ScriptFrames()
{
    thread_local std::vector<const MethodInfo*> frames;
    return frames;
}

namespace
{
Ref<Object> WrapNativeFailure(const char* what)
{
    return Ref<Object>(New<System::Exception>(String::FromUtf8(what)));
}
} // namespace
} // namespace detail

ScriptFrame::ScriptFrame(const MethodInfo* method) : m_Method(method)
{
    detail::ScriptFrames().push_back(method);
}

ScriptFrame::~ScriptFrame()
{
    std::vector<const MethodInfo*>& frames = detail::ScriptFrames();
    if (!frames.empty())
        frames.pop_back();
}

Ref<Object> InvokeMethod(const MethodInfo& method, Object* target, void* const* arguments,
                         Ref<Object>* exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (!RequireAttachedThread(method.name) || method.invoker == nullptr)
        return nullptr;
    try
    {
        ScriptFrame frame(&method);
        return method.invoker(method.IsStatic() ? nullptr : target, arguments);
    }
    catch (const ThrownException& thrown)
    {
        if (exception != nullptr)
            *exception = thrown.Reference();
    }
    catch (const std::bad_alloc&)
    {
        if (exception != nullptr)
            *exception = detail::WrapNativeFailure("Out of memory.");
    }
    catch (const std::exception& failure)
    {
        if (exception != nullptr)
            *exception = detail::WrapNativeFailure(failure.what());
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
