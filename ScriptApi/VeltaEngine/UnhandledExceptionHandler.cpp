#include "ScriptApi/VeltaEngine/UnhandledExceptionHandler.h"

#include "Platform/Quenix/AppDomain.h"
#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <cstdio>

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;

namespace
{
// Each exception of the chain goes to the console's error stream until the engine's Debug
// class carries the log path of exceptions.
void LogExceptionChain(const Ref<System::Exception>& exception)
{
    constexpr int kMaxInnerDepth = 1024;
    int depth = 0;
    for (Ref<System::Exception> e = exception; e.Get() != nullptr && depth < kMaxInnerDepth;
         e = e->get_InnerException(), ++depth)
        std::fprintf(stderr, "%s\n", Quenix::ToUtf8(e->ToString()).c_str());
}
} // namespace

void UnhandledExceptionHandler::RegisterUECatcher()
{
    if (!s_Handler)
        s_Handler = Handler::Bind<&UnhandledExceptionHandler::OnUnhandledException>();
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(s_Handler);
}

void UnhandledExceptionHandler::OnUnhandledException(const Ref<Quenix::Object>&,
                                                     const Ref<System::UnhandledExceptionEventArgs>& args)
{
    Ref<System::Exception> exception = Quenix::As<System::Exception>(args->get_ExceptionObject());
    if (exception.Get() == nullptr)
    {
        NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    LogExceptionChain(exception);
    NativeUnhandledExceptionHandler(Quenix::StringFromUtf8(exception->GetClass()->name), exception->get_Message(),
                                    exception->get_StackTrace());
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler(const String& managedExceptionType,
                                                                const String& managedExceptionMessage,
                                                                const String& managedExceptionStack)
{
    InternalCall<"VeltaEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System."
                 "String,System.String)",
                 void(Quenix::Object*, Quenix::Object*, Quenix::Object*)>::Invoke(managedExceptionType.Get(),
                                                                                 managedExceptionMessage.Get(),
                                                                                 managedExceptionStack.Get());
}

const Quenix::ClassInfo& UnhandledExceptionHandler::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&UnhandledExceptionHandler::s_Handler, "s_Handler", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher"),
        DescribeMethod<&UnhandledExceptionHandler::OnUnhandledException>("OnUnhandledException"),
        DescribeMethod<&UnhandledExceptionHandler::NativeUnhandledExceptionHandler>("NativeUnhandledExceptionHandler"),
    };
    static const ClassInfo info =
        DescribeClass<UnhandledExceptionHandler>("VeltaEngine", "UnhandledExceptionHandler", fields, methods);
    return info;
}
} // namespace VeltaEngine
