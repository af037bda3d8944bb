#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

namespace System::Diagnostics
{
class StackTrace;
}

namespace VeltaEngine
{
// Readable stack traces for the engine's log: the current stack, an exception with its inner
// exceptions as a message and a trace, and the cleaning of raw trace text. The engine calls
// these members by name.
class StackTraceUtility : public Quenix::Object
{
    QUENIX_CLASS(StackTraceUtility, Quenix::Object);

public:
    static inline Quenix::String projectFolder;

    static void SetProjectFolder(const Quenix::String& folder);
    static Quenix::String ExtractStackTrace();
    static void ExtractStringFromExceptionInternal(const Quenix::Ref<Quenix::Object>& exception,
                                                   Quenix::String& message, Quenix::String& stackTrace);
    static Quenix::String PostprocessStacktrace(const Quenix::String& text, bool strip);
    static bool IsRuntimeFrameLine(const Quenix::Ref<Quenix::Object>& line);
    static Quenix::String FormatStackFrames(const Quenix::Ref<System::Diagnostics::StackTrace>& trace);
};
} // namespace VeltaEngine
