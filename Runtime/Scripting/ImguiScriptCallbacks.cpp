#include "Runtime/Scripting/ImguiScriptCallbacks.h"

#include "Runtime/Scripting/ReloadedScriptingTable.h"

namespace
{
const ScriptingMethod* Required(const char* className, const char* method)
{
    return RequireScriptingMethod("VeltaEngine.dll", "VeltaEngine", className, method);
}

void Fill(ImguiScriptCallbacks& table)
{
    table.makeMasterEventCurrent = Required("Event", "Internal_MakeMasterEventCurrent");
    table.beginGUI = Required("GUIUtility", "BeginGUI");
    table.endGUI = Required("GUIUtility", "EndGUI");
    table.endGUIFromException = Required("GUIUtility", "EndGUIFromException");
    table.callWindowDelegate = Required("GUI", "CallWindowDelegate");
    table.getGUITargetAttrValue = Required("GUITargetAttribute", "GetGUITargetAttrValue");
}

using Table = ReloadedScriptingTable<ImguiScriptCallbacks, &Fill>;
} // namespace

const ImguiScriptCallbacks& GetImguiScriptCallbacks()
{
    return Table::Get();
}

void ResetImguiScriptCallbacks()
{
    Table::Reset();
}
