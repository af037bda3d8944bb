#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Ref.h"
#include "Platform/Quenix/String.h"

// The class library's exception hierarchy (namespace System, in "mscorlib.dll"). A null message
// reads as the class's default text, as in the original library; an empty one stays empty.
namespace System
{
class Exception : public Quenix::Object
{
    QUENIX_CLASS(Exception, Quenix::Object);

public:
    Exception() = default;
    explicit Exception(const Quenix::String& message) : m_Message(message) {}
    Exception(const Quenix::String& message, const Quenix::Ref<Exception>& innerException)
        : m_Message(message), m_InnerException(innerException)
    {
    }

    virtual Quenix::String get_Message();
    Quenix::Ref<Exception> get_InnerException() const { return m_InnerException; }
    // The text of the frames the exception passed, one "  at ..." line per frame, null before
    // it is thrown.
    virtual Quenix::String get_StackTrace();
    std::int32_t get_HResult() const { return m_HResult; }
    void set_HResult(std::int32_t value) { m_HResult = value; }
    Quenix::String ToString() override;

    // Set by the runtime when the exception is raised (only the first time).
    void SetStackTraceText(const Quenix::String& text) { m_StackTrace = text; }
    // For exceptions made by class record (no constructor with a message runs then).
    void SetMessage(const Quenix::String& message) { m_Message = message; }
    const Quenix::String& RawMessage() const { return m_Message; }

protected:
    // The text a null message stands for.
    virtual Quenix::String DefaultMessage();

private:
    Quenix::String m_Message;
    Quenix::Ref<Exception> m_InnerException;
    Quenix::String m_StackTrace;
    std::int32_t m_HResult = static_cast<std::int32_t>(0x80131500u);
};

// Most exceptions add nothing but their default text.
#define QUENIX_EXCEPTION_CLASS(Name, Parent)                                                     \
    class Name : public Parent                                                                   \
    {                                                                                            \
        QUENIX_CLASS(Name, Parent);                                                              \
                                                                                                 \
    public:                                                                                      \
        Name() = default;                                                                        \
        explicit Name(const Quenix::String& message) : Parent(message) {}                        \
        Name(const Quenix::String& message, const Quenix::Ref<Exception>& innerException)        \
            : Parent(message, innerException)                                                    \
        {                                                                                        \
        }                                                                                        \
                                                                                                 \
    protected:                                                                                   \
        Quenix::String DefaultMessage() override;                                                \
    };

QUENIX_EXCEPTION_CLASS(SystemException, Exception)
QUENIX_EXCEPTION_CLASS(NullReferenceException, SystemException)
QUENIX_EXCEPTION_CLASS(IndexOutOfRangeException, SystemException)
QUENIX_EXCEPTION_CLASS(InvalidCastException, SystemException)
QUENIX_EXCEPTION_CLASS(InvalidOperationException, SystemException)
QUENIX_EXCEPTION_CLASS(ObjectDisposedException, InvalidOperationException)
QUENIX_EXCEPTION_CLASS(FormatException, SystemException)
QUENIX_EXCEPTION_CLASS(NotSupportedException, SystemException)
QUENIX_EXCEPTION_CLASS(NotImplementedException, SystemException)
QUENIX_EXCEPTION_CLASS(ArithmeticException, SystemException)
QUENIX_EXCEPTION_CLASS(DivideByZeroException, ArithmeticException)
QUENIX_EXCEPTION_CLASS(OverflowException, ArithmeticException)
QUENIX_EXCEPTION_CLASS(ArrayTypeMismatchException, SystemException)
QUENIX_EXCEPTION_CLASS(MemberAccessException, SystemException)
QUENIX_EXCEPTION_CLASS(MissingMemberException, MemberAccessException)
QUENIX_EXCEPTION_CLASS(MissingMethodException, MissingMemberException)
QUENIX_EXCEPTION_CLASS(MissingFieldException, MissingMemberException)
QUENIX_EXCEPTION_CLASS(KeyNotFoundException, SystemException)
QUENIX_EXCEPTION_CLASS(MarshalDirectiveException, SystemException)
QUENIX_EXCEPTION_CLASS(TargetInvocationException, Exception)
QUENIX_EXCEPTION_CLASS(TargetParameterCountException, Exception)

// ArgumentException keeps the parameter name; its message adds the name on a line of its own.
class ArgumentException : public SystemException
{
    QUENIX_CLASS(ArgumentException, SystemException);

public:
    ArgumentException() = default;
    explicit ArgumentException(const Quenix::String& message) : SystemException(message) {}
    ArgumentException(const Quenix::String& message, const Quenix::String& paramName)
        : SystemException(message), m_ParamName(paramName)
    {
    }
    ArgumentException(const Quenix::String& message, const Quenix::Ref<Exception>& innerException)
        : SystemException(message, innerException)
    {
    }

    Quenix::String get_Message() override;
    const Quenix::String& get_ParamName() const { return m_ParamName; }

protected:
    Quenix::String DefaultMessage() override;

private:
    Quenix::String m_ParamName;
};

class ArgumentNullException : public ArgumentException
{
    QUENIX_CLASS(ArgumentNullException, ArgumentException);

public:
    ArgumentNullException() = default;
    explicit ArgumentNullException(const Quenix::String& paramName) : ArgumentException(nullptr, paramName) {}
    ArgumentNullException(const Quenix::String& paramName, const Quenix::String& message)
        : ArgumentException(message, paramName)
    {
    }

protected:
    Quenix::String DefaultMessage() override;
};

class ArgumentOutOfRangeException : public ArgumentException
{
    QUENIX_CLASS(ArgumentOutOfRangeException, ArgumentException);

public:
    ArgumentOutOfRangeException() = default;
    explicit ArgumentOutOfRangeException(const Quenix::String& paramName) : ArgumentException(nullptr, paramName) {}
    ArgumentOutOfRangeException(const Quenix::String& paramName, const Quenix::String& message)
        : ArgumentException(message, paramName)
    {
    }

protected:
    Quenix::String DefaultMessage() override;
};
} // namespace System
