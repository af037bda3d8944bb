#include "Runtime/Scripting/ScriptingExceptions.h"

#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/RuntimeExceptions.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
template <class T>
ScriptingObjectPtr MakeSystemException(const char* message)
{
    return ScriptingObjectPtr(Quenix::New<T>(Quenix::String::FromUtf8(message)));
}

struct FactoryEntry
{
    const ScriptingClass* exceptionClass;
    ScriptingExceptionFactory factory;
};

struct FactoryTable
{
    std::mutex mutex;
    std::vector<FactoryEntry> entries;
};

FactoryTable& Factories()
{
    static FactoryTable table;
    return table;
}

ScriptingExceptionFactory SystemFactoryFor(const ScriptingClass* exceptionClass)
{
    static const FactoryEntry kSystem[] = {
        {&System::Exception::StaticClass(), &MakeSystemException<System::Exception>},
        {&System::SystemException::StaticClass(), &MakeSystemException<System::SystemException>},
        {&System::NullReferenceException::StaticClass(), &MakeSystemException<System::NullReferenceException>},
        {&System::ArgumentException::StaticClass(), &MakeSystemException<System::ArgumentException>},
        {&System::InvalidOperationException::StaticClass(), &MakeSystemException<System::InvalidOperationException>},
        {&System::IndexOutOfRangeException::StaticClass(), &MakeSystemException<System::IndexOutOfRangeException>},
        {&System::InvalidCastException::StaticClass(), &MakeSystemException<System::InvalidCastException>},
        {&System::MissingMethodException::StaticClass(), &MakeSystemException<System::MissingMethodException>},
        {&System::NotSupportedException::StaticClass(), &MakeSystemException<System::NotSupportedException>},
    };
    for (const FactoryEntry& entry : kSystem)
        if (entry.exceptionClass == exceptionClass)
            return entry.factory;
    return nullptr;
}

ScriptingExceptionFactory FactoryFor(const ScriptingClass* exceptionClass)
{
    if (exceptionClass == nullptr)
        return nullptr;
    if (ScriptingExceptionFactory factory = SystemFactoryFor(exceptionClass))
        return factory;
    FactoryTable& table = Factories();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const FactoryEntry& entry : table.entries)
        if (entry.exceptionClass == exceptionClass)
            return entry.factory;
    return nullptr;
}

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

void RegisterScriptingExceptionFactory(const ScriptingClass* exceptionClass, ScriptingExceptionFactory factory)
{
    if (exceptionClass == nullptr || factory == nullptr)
        return;
    FactoryTable& table = Factories();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (FactoryEntry& entry : table.entries)
        if (entry.exceptionClass == exceptionClass)
        {
            entry.factory = factory;
            return;
        }
    table.entries.push_back({exceptionClass, factory});
}

ScriptingObjectPtr ScriptingExceptionFromName(const ScriptingImage* image, const char* classNamespace,
                                              const char* name, const char* message)
{
    const char* text = message != nullptr ? message : "";
    const ScriptingClass* exceptionClass = ScriptingClassFromName(image, classNamespace, name);
    if (ScriptingExceptionFactory factory = FactoryFor(exceptionClass))
        return factory(text);
    return MakeSystemException<System::Exception>(text);
}

ScriptingObjectPtr ScriptingArgumentNullException(const char* parameterName)
{
    return ScriptingObjectPtr(Quenix::New<System::ArgumentNullException>(
        Quenix::String::FromUtf8(parameterName != nullptr ? parameterName : "")));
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
