#include "Runtime/Scripting/TextRenderingScriptClasses.h"

#include "Runtime/Scripting/ReloadedScriptingTable.h"

namespace
{
constexpr const char* kAssembly = "VeltaEngine.dll";
constexpr const char* kNamespace = "VeltaEngine";

void Fill(TextRenderingScriptClasses& table)
{
    table.characterInfo = FindScriptingClass(kAssembly, kNamespace, "CharacterInfo");
    table.invokeTextureRebuilt = RequireScriptingMethod(kAssembly, kNamespace, "Font", "InvokeTextureRebuilt_Internal");
    table.textGenerator = FindScriptingClass(kAssembly, kNamespace, "TextGenerator");
    table.uiCharInfo = FindScriptingClass(kAssembly, kNamespace, "UICharInfo");
    table.uiLineInfo = FindScriptingClass(kAssembly, kNamespace, "UILineInfo");
    table.uiVertex = FindScriptingClass(kAssembly, kNamespace, "UIVertex");
}

using Table = ReloadedScriptingTable<TextRenderingScriptClasses, &Fill>;
} // namespace

const TextRenderingScriptClasses& GetTextRenderingScriptClasses()
{
    return Table::Get();
}

void ResetTextRenderingScriptClasses()
{
    Table::Reset();
}
