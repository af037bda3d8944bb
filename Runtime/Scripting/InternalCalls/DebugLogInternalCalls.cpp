#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/TerrainInternalCalls.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstdint>

// The log group of the Debug family: script messages and exceptions become log entries. The
// terrain group of the family comes with the terrain.
namespace
{
std::uint32_t ModeFlagsOfLogType(std::uint32_t logType)
{
    switch (logType)
    {
    case 0:
        return 0x4100;
    case 2:
        return 0x4200;
    case 3:
        return 0x4400;
    case 4:
        return 0x24000;
    default:
        return 0x204000;
    }
}

std::int32_t ContextInstanceId(ScriptingObject* context)
{
    Object* native = ManagedObjectNativePointer(context);
    return native != nullptr && IsMainThread() ? native->GetInstanceID() : 0;
}

void DebugLogHandler_Internal_Log(std::int32_t logType, ScriptingObject* message, ScriptingObject* context)
{
    const basic_string text = ScriptingStringTobasic_string(message);
    EmitLogEntry(text.c_str(), 0, "runtime/DebugBindings.gen", 51, ModeFlagsOfLogType(static_cast<std::uint32_t>(logType)),
                 ContextInstanceId(context), 0, nullptr);
}

// The development-build flag of the build settings; false before they are loaded.
bool Debug_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    return settings != nullptr && settings->isDebugBuild;
}

void DebugLogHandler_Internal_LogException(ScriptingObject* exception, ScriptingObject* context)
{
    LogManagedException(exception, ContextInstanceId(context), nullptr);
}
} // namespace

void RegisterDebugAndTerrainInternalCalls()
{
    ScriptingAddInternalCall("VeltaEngine.DebugLogHandler::Internal_Log",
                             reinterpret_cast<const void*>(&DebugLogHandler_Internal_Log));
    ScriptingAddInternalCall("VeltaEngine.DebugLogHandler::Internal_LogException",
                             reinterpret_cast<const void*>(&DebugLogHandler_Internal_LogException));
    ScriptingAddInternalCall("VeltaEngine.Debug::get_isDebugBuild", reinterpret_cast<const void*>(&Debug_get_isDebugBuild));
    RegisterTerrainLimitInternalCalls();
}
