#include "Runtime/Scripting/UIScriptCallbacks.h"

#include "Runtime/Scripting/ReloadedScriptingTable.h"

namespace
{
void Fill(UIScriptCallbacks& table)
{
    table.sendWillRenderCanvases =
        RequireScriptingMethod("VeltaEngine.dll", "VeltaEngine", "Canvas", "SendWillRenderCanvases");
}

using Table = ReloadedScriptingTable<UIScriptCallbacks, &Fill>;
} // namespace

const UIScriptCallbacks& GetUIScriptCallbacks()
{
    return Table::Get();
}

void ResetUIScriptCallbacks()
{
    Table::Reset();
}
