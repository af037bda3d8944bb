#include "Runtime/Physics3D/ErrorStream.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <cstdio>

void ErrorStream::reportError(int code, const char* message, const char* file, int line)
{
    if (code == Velta::Kit::kKitDebugWarning || code == Velta::Kit::kKitPerfWarning)
        return;
    char text[kBufferSize];
    std::snprintf(text, sizeof text, "[Physics.PhysX] %s", message ? message : "");
    if (code == Velta::Kit::kKitDebugInfo)
        EmitLogEntry(text, 0, "", 189, kLogFlagLog, 0, 0, nullptr);
    EmitLogEntry(text, 0, file ? file : "", line, kLogFlagError, 0, 0, nullptr);
}

ErrorStream& GetPhysicsErrorStream()
{
    static ErrorStream stream;
    return stream;
}
