#include "ScriptApi/VeltaEngine/StackTraceUtility.h"

#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/StackTrace.h"
#include "Platform/Quenix/StringBuilder.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/SystemType.h"
#include "Platform/Quenix/Throw.h"

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;
using namespace Quenix::Literals;

namespace
{
// The texts of the formatted and cleaned traces.
String SeparatorFrom() { return "\\"_qs; }
String SeparatorTo() { return "/"_qs; }
String NamespaceSeparator() { return "."_qs; }
String MemberSeparator() { return ":"_qs; }
String OpeningText() { return "("_qs; }
String ListSeparator() { return ", "_qs; }
String ClosingText() { return ")"_qs; }
String LocationPrefix() { return " (at "_qs; }
String LineTerminator() { return "\n"_qs; }
String RethrowPrefix() { return "Rethrow as "_qs; }
String MessageSeparator() { return ": "_qs; }
String SkipPrefix() { return "(wrapper managed-to-native)"_qs; }
String StopPrefix() { return "VeltaEngine.StackTraceUtility:ExtractStackTrace"_qs; }
String RuntimeFrameMarker() { return " ["_qs; }
String WrapperPrefix() { return "(wrapper remoting-invoke"_qs; }
String ClosingBracket() { return "]"_qs; }
String AtPrefix() { return "at "_qs; }
String OpeningMarker() { return " [0x"_qs; }
// The runtime writes no file for its frames.
String NoiseText() { return " in <filename unknown>:0"_qs; }
String LocationMarker() { return " in: "_qs; }

// Frames of the log machinery never get a location.
bool IsExcludedFrame(const String& typeNamespace, const String& typeName, const String& methodName)
{
    if (typeNamespace == "VeltaEngine"_qs &&
        (typeName == "Debug"_qs || typeName == "Logger"_qs || typeName == "DebugLogHandler"_qs))
        return true;
    if (typeNamespace == "VeltaEngine.Assertions"_qs && typeName == "Assert"_qs)
        return true;
    return typeNamespace == "VeltaEngine"_qs && typeName == "StackTraceUtility"_qs &&
           methodName == "ExtractStackTrace"_qs;
}

bool ContainsSkippedText(const String& line)
{
    return line.Contains("StackTraceUtility:ExtractStringFromException"_qs) ||
           line.Contains("VeltaEngine.DebugLogHandler:Internal_Log"_qs) ||
           line.Contains("VeltaEngine.Debug:LogException"_qs);
}

String ApplySeparatorReplacement(const String& text)
{
    return text.Replace(SeparatorFrom(), SeparatorTo());
}
} // namespace

void StackTraceUtility::SetProjectFolder(const String& folder)
{
    projectFolder = ApplySeparatorReplacement(folder);
}

String StackTraceUtility::ExtractStackTrace()
{
    return FormatStackFrames(Quenix::New<System::Diagnostics::StackTrace>(1, true));
}

String StackTraceUtility::FormatStackFrames(const Ref<System::Diagnostics::StackTrace>& trace)
{
    Ref<System::Text::StringBuilder> builder = Quenix::New<System::Text::StringBuilder>(255);
    for (std::int32_t i = 0; i < trace->get_FrameCount(); ++i)
    {
        Ref<System::Diagnostics::StackFrame> frame = trace->GetFrame(i);
        Ref<System::Reflection::MethodBase> method = frame->GetMethod();
        if (method.Get() == nullptr)
            continue;
        Ref<System::Type> declaringType = method->get_DeclaringType();
        if (declaringType.Get() == nullptr)
            continue;
        const String typeNamespace = declaringType->get_Namespace();
        if (!String::IsNullOrEmpty(typeNamespace))
        {
            builder->Append(typeNamespace);
            builder->Append(NamespaceSeparator());
        }
        builder->Append(declaringType->get_Name());
        builder->Append(MemberSeparator());
        builder->Append(method->get_Name());
        builder->Append(OpeningText());
        Quenix::Array<Ref<System::Reflection::ParameterInfo>> parameters = method->GetParameters();
        for (std::int32_t p = 0; p < parameters.Length(); ++p)
        {
            if (p > 0)
                builder->Append(ListSeparator());
            builder->Append(parameters[p]->get_ParameterType()->get_Name());
        }
        builder->Append(ClosingText());
        String fileName = frame->GetFileName();
        if (!fileName.IsNull() && !IsExcludedFrame(typeNamespace, declaringType->get_Name(), method->get_Name()))
        {
            builder->Append(LocationPrefix());
            if (!String::IsNullOrEmpty(projectFolder) && ApplySeparatorReplacement(fileName).StartsWith(projectFolder))
                fileName = fileName.Substring(projectFolder.Length());
            builder->Append(fileName);
            builder->Append(MemberSeparator());
            builder->Append(Quenix::FormatArg(frame->GetFileLineNumber()));
            builder->Append(ClosingText());
        }
        builder->Append(LineTerminator());
    }
    return builder->ToString();
}

void StackTraceUtility::ExtractStringFromExceptionInternal(const Ref<Quenix::Object>& exceptionObject,
                                                           String& message, String& stackTrace)
{
    if (exceptionObject.Get() == nullptr)
        Quenix::Throw<System::ArgumentException>("ExtractStringFromExceptionInternal called with null exception"_qs);
    Ref<System::Exception> exception = Quenix::As<System::Exception>(exceptionObject);
    if (exception.Get() == nullptr)
        Quenix::Throw<System::ArgumentException>(
            "ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception"_qs);
    const String ownTrace = exception->get_StackTrace();
    Ref<System::Text::StringBuilder> builder =
        Quenix::New<System::Text::StringBuilder>(ownTrace.IsNull() ? 512 : ownTrace.Length() * 2);
    message = String::Empty();
    String trace = String::Empty();
    constexpr int kMaxInnerDepth = 1024;
    int depth = 0;
    for (Ref<System::Exception> e = exception; e.Get() != nullptr && depth < kMaxInnerDepth;
         e = e->get_InnerException(), ++depth)
    {
        const String eTrace = e->get_StackTrace().IsNull() ? String::Empty() : e->get_StackTrace();
        trace = trace.Length() == 0 ? eTrace : String::Concat(eTrace, LineTerminator(), trace);
        String text = Quenix::StringFromUtf8(e->GetClass()->name);
        const String eMessage = e->get_Message().IsNull() ? String::Empty() : e->get_Message();
        if (eMessage.Trim().Length() != 0)
            text = String::Concat(text, MessageSeparator(), eMessage);
        message = text;
        if (e->get_InnerException().Get() != nullptr)
            trace = String::Concat(RethrowPrefix(), text, LineTerminator(), trace);
    }
    builder->Append(String::Concat(trace, LineTerminator()));
    builder->Append(FormatStackFrames(Quenix::New<System::Diagnostics::StackTrace>(1, true)));
    stackTrace = builder->ToString();
}

bool StackTraceUtility::IsRuntimeFrameLine(const Ref<Quenix::Object>& lineObject)
{
    const String line = Quenix::Cast<Quenix::StringObject>(lineObject).Get() != nullptr
                            ? String(static_cast<Quenix::StringObject*>(lineObject.Get()))
                            : String();
    return line.StartsWith("System.Collections.Generic."_qs) || line.StartsWith("VeltaEngine.SetupCoroutine"_qs) ||
           line.StartsWith("System.Reflection."_qs) || line.StartsWith("System.Runtime."_qs) ||
           line.StartsWith("Quenix.Runtime."_qs) || line.StartsWith("System.Delegate."_qs);
}

String StackTraceUtility::PostprocessStacktrace(const String& text, bool strip)
{
    if (text.IsNull())
        return String::Empty();
    Quenix::Array<String> lines = text.Split(u'\n');
    for (std::int32_t j = 0; j < lines.Length(); ++j)
        lines[j] = lines[j].Trim();
    Ref<System::Text::StringBuilder> builder = Quenix::New<System::Text::StringBuilder>(text.Length());
    for (std::int32_t j = 0; j < lines.Length(); ++j)
    {
        String line = lines[j];
        if (line.Length() == 0 || line[0] == u'\n' || line.StartsWith(SkipPrefix()))
            continue;
        if (strip && line.StartsWith(StopPrefix()))
            break;
        if (strip && j < lines.Length() - 1 && IsRuntimeFrameLine(Ref<Quenix::Object>(line.Get())))
        {
            if (IsRuntimeFrameLine(Ref<Quenix::Object>(lines[j + 1].Get())))
                continue;
            const std::int32_t marker = line.IndexOf(RuntimeFrameMarker());
            if (marker != -1)
                line = line.Substring(0, marker);
        }
        if (ContainsSkippedText(line) || (strip && line.StartsWith(WrapperPrefix()) && line.EndsWith(ClosingBracket())))
            continue;
        if (line.StartsWith(AtPrefix()))
            line = line.Remove(0, 3);
        const std::int32_t opening = line.IndexOf(OpeningMarker());
        if (opening != -1)
        {
            const std::int32_t closing = line.IndexOf(ClosingBracket(), opening);
            if (closing != -1)
                line = line.Remove(opening, closing - opening + 1);
        }
        line = line.Replace(NoiseText(), String::Empty());
        line = ApplySeparatorReplacement(line);
        line = line.Replace(projectFolder, String::Empty());
        line = line.Replace(u'\\', u'/');
        const std::int32_t location = line.LastIndexOf(LocationMarker());
        if (location != -1)
        {
            line = line.Remove(location, 5);
            line = line.Insert(location, LocationPrefix());
            line = String::Concat(line, ClosingText());
        }
        builder->Append(line);
        builder->Append(LineTerminator());
    }
    return builder->ToString();
}

const Quenix::ClassInfo& StackTraceUtility::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&StackTraceUtility::projectFolder, "projectFolder", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&StackTraceUtility::SetProjectFolder>("SetProjectFolder"),
        DescribeMethod<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace"),
        DescribeMethod<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal"),
        DescribeMethod<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace"),
        DescribeMethod<&StackTraceUtility::IsRuntimeFrameLine>("IsRuntimeFrameLine"),
    };
    static const ClassInfo info = DescribeClass<StackTraceUtility>("VeltaEngine", "StackTraceUtility", fields, methods);
    return info;
}
} // namespace VeltaEngine
