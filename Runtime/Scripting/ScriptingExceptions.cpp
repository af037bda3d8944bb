#include "Runtime/Scripting/ScriptingExceptions.h"

#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/RuntimeExceptions.h"
#include "Platform/Quenix/RuntimeObjects.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// vsnprintf writes at most size - 1 characters and the terminator, so a longer text is cut.
struct FormattedMessage
{
    char text[kScriptingExceptionMessageBufferSize];
};

void Format(FormattedMessage& message, const char* format, va_list arguments)
{
    message.text[0] = '\0';
    if (format != nullptr)
        std::vsnprintf(message.text, sizeof(message.text), format, arguments);
}

[[noreturn]] void RaiseSystem(const char* name, const char* message)
{
    ScriptingObjectPtr exception =
        ScriptingExceptionFromName(ScriptingCorlibImageForExceptions(), "System", name, message);
    ScriptingRaiseException(exception.Get());
}
} // namespace

const ScriptingImage* ScriptingCorlibImageForExceptions()
{
    return &Quenix::CorlibImage();
}

ScriptingObjectPtr ScriptingExceptionFromName(const ScriptingImage* image, const char* classNamespace,
                                              const char* name, const char* message)
{
    const char* text = message != nullptr ? message : "";
    if (Quenix::Ref<System::Exception> exception = Quenix::NewException(image, classNamespace, name, text))
        return ScriptingObjectPtr(exception);
    return ScriptingObjectPtr(Quenix::New<System::Exception>(Quenix::String::FromUtf8(text)));
}

ScriptingObjectPtr ScriptingArgumentNullException(const char* parameterName)
{
    return ScriptingObjectPtr(Quenix::NewArgumentNullException(parameterName != nullptr ? parameterName : ""));
}

void ScriptingRaiseException(ScriptingObject* exception)
{
    quenix_raise_exception(exception);
}

void RaiseEngineException(const char* format, ...)
{
    FormattedMessage message;
    va_list arguments;
    va_start(arguments, format);
    Format(message, format, arguments);
    va_end(arguments);
    ScriptingObjectPtr exception =
        ScriptingExceptionFromName(GetScriptingEngineImage(), "VeltaEngine", "VeltaException", message.text);
    ScriptingRaiseException(exception.Get());
}

#define VELTA_DEFINE_SYSTEM_RAISER(Function, ClassName)                                          \
    void Function(const char* format, ...)                                                       \
    {                                                                                            \
        FormattedMessage message;                                                                \
        va_list arguments;                                                                       \
        va_start(arguments, format);                                                             \
        Format(message, format, arguments);                                                      \
        va_end(arguments);                                                                       \
        RaiseSystem(ClassName, message.text);                                                    \
    }

VELTA_DEFINE_SYSTEM_RAISER(RaiseNullReferenceException, "NullReferenceException")
VELTA_DEFINE_SYSTEM_RAISER(RaiseArgumentException, "ArgumentException")
VELTA_DEFINE_SYSTEM_RAISER(RaiseInvalidOperationException, "InvalidOperationException")
VELTA_DEFINE_SYSTEM_RAISER(RaiseIndexOutOfRangeException, "IndexOutOfRangeException")

#undef VELTA_DEFINE_SYSTEM_RAISER

void ThrowNullReferenceException()
{
    RaiseSystem("NullReferenceException", "");
}

void RaiseArgumentNullException(const char* parameterName)
{
    ScriptingObjectPtr exception = ScriptingArgumentNullException(parameterName);
    ScriptingRaiseException(exception.Get());
}
