#include "Platform/Quenix/SystemExceptions.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Throw.h"

#include <string>
#include <vector>

namespace Quenix::detail
{
std::vector<const MethodInfo*>& ScriptFrames();

namespace
{
std::string FrameLine(const MethodInfo* method)
{
    std::string line = "  at ";
    if (method->declaringClass != nullptr)
        line += ClassFullName(method->declaringClass) + ".";
    line += method->name;
    line += " (";
    for (std::uint32_t i = 0; i < method->parameterCount; ++i)
    {
        if (i > 0)
            line += ",";
        line += ClassFullName(method->ParameterType(i));
    }
    line += ") [0x00000] in <filename unknown>:0 ";
    return line;
}
} // namespace

void PrepareThrow(System::Exception* exception)
{
    if (exception == nullptr || !exception->get_StackTrace().IsNull())
        return;
    const std::vector<const MethodInfo*>& frames = ScriptFrames();
    std::string text;
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
    {
        if (*frame == nullptr)
            continue;
        if (!text.empty())
            text += "\n";
        text += FrameLine(*frame);
    }
    exception->SetStackTraceText(StringFromUtf8(text));
}
} // namespace Quenix::detail

namespace System
{
using Quenix::String;

String Exception::DefaultMessage()
{
    return String::FromUtf8(("Exception of type '" + Quenix::ClassFullName(GetClass()) + "' was thrown.").c_str());
}

String Exception::get_Message()
{
    return m_Message.IsNull() ? DefaultMessage() : m_Message;
}

String Exception::get_StackTrace()
{
    return m_StackTrace;
}

String Exception::ToString()
{
    std::string text = Quenix::ClassFullName(GetClass());
    const std::string message = Quenix::ToUtf8(get_Message());
    if (!message.empty())
        text += ": " + message;
    if (m_InnerException)
        text += " ---> " + Quenix::ToUtf8(m_InnerException->ToString()) + "\n  --- End of inner exception stack trace ---";
    const std::string trace = Quenix::ToUtf8(get_StackTrace());
    if (!trace.empty())
        text += "\n" + trace;
    return Quenix::StringFromUtf8(text);
}

String ArgumentException::get_Message()
{
    String message = Exception::get_Message();
    if (String::IsNullOrEmpty(m_ParamName))
        return message;
    return String::Concat(message, String::FromUtf8("\nParameter name: "), m_ParamName);
}

#define QUENIX_DEFAULT_MESSAGE(Name, Text)                                                       \
    String Name::DefaultMessage() { return String::FromUtf8(Text); }

QUENIX_DEFAULT_MESSAGE(SystemException, "System error.")
QUENIX_DEFAULT_MESSAGE(NullReferenceException, "Object reference not set to an instance of an object.")
QUENIX_DEFAULT_MESSAGE(IndexOutOfRangeException, "Index was outside the bounds of the array.")
QUENIX_DEFAULT_MESSAGE(InvalidCastException, "Specified cast is not valid.")
QUENIX_DEFAULT_MESSAGE(InvalidOperationException, "Operation is not valid due to the current state of the object.")
QUENIX_DEFAULT_MESSAGE(ObjectDisposedException, "Cannot access a disposed object.")
QUENIX_DEFAULT_MESSAGE(FormatException, "Invalid format.")
QUENIX_DEFAULT_MESSAGE(NotSupportedException, "Specified method is not supported.")
QUENIX_DEFAULT_MESSAGE(NotImplementedException, "The method or operation is not implemented.")
QUENIX_DEFAULT_MESSAGE(ArithmeticException, "Overflow or underflow in the arithmetic operation.")
QUENIX_DEFAULT_MESSAGE(DivideByZeroException, "Attempted to divide by zero.")
QUENIX_DEFAULT_MESSAGE(OverflowException, "Arithmetic operation resulted in an overflow.")
QUENIX_DEFAULT_MESSAGE(ArrayTypeMismatchException, "Attempted to access an element as a type incompatible with the array.")
QUENIX_DEFAULT_MESSAGE(MemberAccessException, "Cannot access member.")
QUENIX_DEFAULT_MESSAGE(MissingMemberException, "Cannot find the requested class member.")
QUENIX_DEFAULT_MESSAGE(MissingMethodException, "Cannot find the requested method.")
QUENIX_DEFAULT_MESSAGE(MissingFieldException, "Cannot find requested field.")
QUENIX_DEFAULT_MESSAGE(KeyNotFoundException, "The given key was not present in the dictionary.")
QUENIX_DEFAULT_MESSAGE(MarshalDirectiveException, "Marshaling directives are invalid.")
QUENIX_DEFAULT_MESSAGE(TargetInvocationException, "Exception has been thrown by the target of an invocation.")
QUENIX_DEFAULT_MESSAGE(TargetParameterCountException, "Number of parameter does not match expected count.")
QUENIX_DEFAULT_MESSAGE(ArgumentException, "Value does not fall within the expected range.")
QUENIX_DEFAULT_MESSAGE(ArgumentNullException, "Value cannot be null.")
QUENIX_DEFAULT_MESSAGE(ArgumentOutOfRangeException, "Specified argument was out of the range of valid values.")
#undef QUENIX_DEFAULT_MESSAGE

const Quenix::ClassInfo& Exception::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Exception::m_Message, "_message", kFieldPrivate),
        DescribeField(&Exception::m_InnerException, "_innerException", kFieldPrivate),
        DescribeField(&Exception::m_StackTrace, "_stackTraceString", kFieldPrivate),
        DescribeField(&Exception::m_HResult, "_HResult", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Exception::get_Message>("get_Message", kMethodPublic | kMethodVirtual),
        DescribeMethod<&Exception::get_InnerException>("get_InnerException"),
        DescribeMethod<&Exception::get_StackTrace>("get_StackTrace", kMethodPublic | kMethodVirtual),
        DescribeMethod<&Exception::ToString>("ToString", kMethodPublic | kMethodVirtual),
    };
    static const ClassInfo info = DescribeClass<Exception>("System", "Exception", fields, methods);
    return info;
}

const Quenix::ClassInfo& ArgumentException::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ArgumentException::m_ParamName, "m_paramName", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&ArgumentException::get_ParamName>("get_ParamName"),
    };
    static const ClassInfo info = DescribeClass<ArgumentException>("System", "ArgumentException", fields, methods);
    return info;
}

#define QUENIX_DESCRIBE_EXCEPTION(Name, Namespace)                                               \
    const Quenix::ClassInfo& Name::DescribeQuenixClass()                                         \
    {                                                                                            \
        static const Quenix::ClassInfo info = Quenix::DescribeClass<Name>(Namespace, #Name);     \
        return info;                                                                             \
    }

QUENIX_DESCRIBE_EXCEPTION(SystemException, "System")
QUENIX_DESCRIBE_EXCEPTION(NullReferenceException, "System")
QUENIX_DESCRIBE_EXCEPTION(IndexOutOfRangeException, "System")
QUENIX_DESCRIBE_EXCEPTION(InvalidCastException, "System")
QUENIX_DESCRIBE_EXCEPTION(InvalidOperationException, "System")
QUENIX_DESCRIBE_EXCEPTION(ObjectDisposedException, "System")
QUENIX_DESCRIBE_EXCEPTION(FormatException, "System")
QUENIX_DESCRIBE_EXCEPTION(NotSupportedException, "System")
QUENIX_DESCRIBE_EXCEPTION(NotImplementedException, "System")
QUENIX_DESCRIBE_EXCEPTION(ArithmeticException, "System")
QUENIX_DESCRIBE_EXCEPTION(DivideByZeroException, "System")
QUENIX_DESCRIBE_EXCEPTION(OverflowException, "System")
QUENIX_DESCRIBE_EXCEPTION(ArrayTypeMismatchException, "System")
QUENIX_DESCRIBE_EXCEPTION(MemberAccessException, "System")
QUENIX_DESCRIBE_EXCEPTION(MissingMemberException, "System")
QUENIX_DESCRIBE_EXCEPTION(MissingMethodException, "System")
QUENIX_DESCRIBE_EXCEPTION(MissingFieldException, "System")
QUENIX_DESCRIBE_EXCEPTION(KeyNotFoundException, "System.Collections.Generic")
QUENIX_DESCRIBE_EXCEPTION(MarshalDirectiveException, "System.Runtime.InteropServices")
QUENIX_DESCRIBE_EXCEPTION(TargetInvocationException, "System.Reflection")
QUENIX_DESCRIBE_EXCEPTION(TargetParameterCountException, "System.Reflection")
QUENIX_DESCRIBE_EXCEPTION(ArgumentNullException, "System")
QUENIX_DESCRIBE_EXCEPTION(ArgumentOutOfRangeException, "System")
#undef QUENIX_DESCRIBE_EXCEPTION
} // namespace System
