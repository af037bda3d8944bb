#pragma once

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

// A script exception as native code raises it: a C++ exception naming the script exception
// class and carrying its message. The invocation record of a script call catches it and hands
// it to the managed side.
class ScriptingException : public std::runtime_error
{
public:
    ScriptingException(const char* classNamespace, const char* className,
                       const std::string& message)
        : std::runtime_error(message), m_Namespace(classNamespace), m_ClassName(className)
    {
    }

    const std::string& ClassNamespace() const { return m_Namespace; }
    const std::string& ClassName() const { return m_ClassName; }

private:
    std::string m_Namespace;
    std::string m_ClassName;
};

inline std::string FormatScriptingExceptionMessage(const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    std::string message(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(message.data(), message.size() + 1, format, arguments);
    return message;
}

// Throws the engine's script exception VeltaEngine.VeltaException with the formatted message.
[[noreturn]] inline void RaiseEngineException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] inline void RaiseEngineException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = FormatScriptingExceptionMessage(format, arguments);
    va_end(arguments);
    throw ScriptingException("VeltaEngine", "VeltaException", message);
}

// Throws System.NullReferenceException with the formatted message.
[[noreturn]] inline void RaiseNullReferenceException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] inline void RaiseNullReferenceException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = FormatScriptingExceptionMessage(format, arguments);
    va_end(arguments);
    throw ScriptingException("System", "NullReferenceException", message);
}
