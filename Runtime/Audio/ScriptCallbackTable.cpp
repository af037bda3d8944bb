#include "Runtime/Audio/ScriptCallbackTable.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <new>

namespace
{
constexpr const char* kAssembly = "VeltaEngine.dll";
constexpr const char* kNamespace = "VeltaEngine";

ScriptCallbackTable* g_Table = nullptr;
// Set by the first request, cleared by the reset at engine cleanup: while set, every domain
// load rebuilds the table.
bool g_FollowsReloads = false;

void FreeTable()
{
    if (g_Table == nullptr)
        return;
    g_Table->~ScriptCallbackTable();
    LabelFree(g_Table, kMemScriptManager);
    g_Table = nullptr;
}

void BuildScriptCallbackTable()
{
    if (!g_FollowsReloads)
        return;
    if (g_Table == nullptr)
    {
        void* memory = LabelAllocate(sizeof(ScriptCallbackTable), 16, kMemScriptManager, 0,
                                     __FILE__, __LINE__);
        g_Table = new (memory) ScriptCallbackTable();
    }
    g_Table->pcmReaderCallback =
        RequireScriptingMethod(kAssembly, kNamespace, "AudioClip", "InvokePCMReaderCallback_Internal");
    g_Table->pcmSetPositionCallback = RequireScriptingMethod(
        kAssembly, kNamespace, "AudioClip", "InvokePCMSetPositionCallback_Internal");
    g_Table->audioConfigurationChangedCallback = RequireScriptingMethod(
        kAssembly, kNamespace, "AudioSettings", "InvokeOnAudioConfigurationChanged");
    g_Table->webCamDeviceClass = FindScriptingClass(kAssembly, kNamespace, "WebCamDevice");
}
} // namespace

ScriptCallbackTable& GetScriptCallbackTable()
{
    if (g_Table == nullptr)
    {
        g_FollowsReloads = true;
        RegisterScriptingReloadCallbacks(&BuildScriptCallbackTable, &ReleaseScriptCallbackTable);
        BuildScriptCallbackTable();
    }
    return *g_Table;
}

void ReleaseScriptCallbackTable()
{
    FreeTable();
}

void ResetScriptCallbackTable()
{
    FreeTable();
    g_FollowsReloads = false;
}
