#include "tools/serialized-file-writer/WriterScriptRuntime.h"

#include "Game/GameScriptRegistration.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Quenix/ScriptCacheRegistry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "ScriptApi/ScriptApiRegistration.h"

WriterScriptRuntime::WriterScriptRuntime()
{
    RegisterScriptApiClasses();
    RegisterGameScripts();
    m_RuntimeStarted = ScriptingRuntimeInitialize(0, nullptr);
    if (!m_RuntimeStarted)
        return;
    m_Manager = static_cast<QuenixManager*>(
        ProduceObject(QuenixManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    if (m_Manager == nullptr)
        return;
    m_Manager->m_AssemblyNames.push_back("VeltaEngine.dll");
    m_Manager->m_AssemblyNames.push_back("Game.dll");
    // GUIStyle fields are written through the immediate-mode GUI's style class.
    if (GetIIMGUIInterface() == nullptr)
    {
        IMGUIModule::Startup();
        m_StartedIMGUI = true;
    }
    SetManagerInSlot(kQuenixManagerSlot, m_Manager);
    m_Manager->ActivateAfterLoad(0);
}

WriterScriptRuntime::~WriterScriptRuntime()
{
    ClearScriptCacheRegistry();
    if (m_Manager != nullptr)
    {
        SetManagerInSlot(kQuenixManagerSlot, nullptr);
        DeleteObjectAndFree(m_Manager);
    }
    if (m_StartedIMGUI)
        IMGUIModule::Shutdown();
    if (m_RuntimeStarted)
        ScriptingRuntimeShutdown();
}
