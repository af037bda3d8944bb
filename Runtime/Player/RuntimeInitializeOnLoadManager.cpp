#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord RuntimeInitializeOnLoadManager::s_TypeRecord;

namespace
{
bool RunsInitializeLists(int loadMode)
{
    return loadMode == 2 || loadMode == 4;
}

template <class T>
const T* At(const std::vector<T>& table, std::int32_t index)
{
    if (index < 0 || std::size_t(index) >= table.size())
        return nullptr;
    return &table[std::size_t(index)];
}
} // namespace

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelIdentifier label,
                                                               ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

Object* RuntimeInitializeOnLoadManager::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<RuntimeInitializeOnLoadManager>(label, mode);
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GetGlobalCallbacks().sceneObjectsLoaded.Register(&OnSceneLoaded);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GetGlobalCallbacks().sceneObjectsLoaded.Unregister(&OnSceneLoaded);
}

void RuntimeInitializeOnLoadManager::OnSceneLoaded(int, AwakeFromLoadQueue&, int loadMode)
{
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager();
    if (manager != nullptr && RunsInitializeLists(loadMode))
        manager->ExecuteMethods(kBeforeSceneLoad);
}

void RuntimeInitializeOnLoadManager::OnSceneLoadCompleted(int loadMode)
{
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager();
    if (manager != nullptr && RunsInitializeLists(loadMode))
        manager->ExecuteMethods(kAfterSceneLoad);
}

void RuntimeInitializeOnLoadManager::ExecuteMethods(Phase phase)
{
    // Copies: a method that changes the manager does not disturb the iteration.
    const bool before = phase == kBeforeSceneLoad;
    const std::vector<std::int32_t> engineList =
        before ? m_BeforeVeltaMethodExecutionOrders : m_AfterVeltaMethodExecutionOrders;
    ExecuteList(engineList);
    const std::vector<std::int32_t> gameList =
        before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders;
    ExecuteList(gameList);
}

void RuntimeInitializeOnLoadManager::ExecuteList(const std::vector<std::int32_t>& indices)
{
    for (std::int32_t index : indices)
        ExecuteEntry(index);
}

// Entries whose indices fall outside their tables, and classes or methods the runtime does
// not know, are skipped without a message.
void RuntimeInitializeOnLoadManager::ExecuteEntry(std::int32_t index) const
{
    const RuntimeInitializeClassMethodInfo* method = At(m_ClassMethodInfos, index);
    if (method == nullptr)
        return;
    const RuntimeInitializeClassInfo* classInfo = At(m_ClassInfos, method->m_ClassIndex);
    if (classInfo == nullptr)
        return;
    const basic_string* assembly = At(m_AssemblyNames, classInfo->m_AssemblyNameIndex);
    const basic_string* classNamespace = At(m_NamespaceNames, classInfo->m_NamespaceIndex);
    if (assembly == nullptr || classNamespace == nullptr)
        return;
    const ScriptingClass* scriptClass = FindScriptingClass(
        assembly->c_str(), classNamespace->c_str(), classInfo->m_ClassName.c_str());
    if (scriptClass == nullptr)
        return;
    const ScriptingMethod* scriptMethod =
        ScriptingFindMethodByName(scriptClass, method->m_MethodName.c_str(), -1);
    if (scriptMethod == nullptr)
        return;
    ManagedInvocation::ForMethod(scriptMethod).Invoke(nullptr);
}

template <class TransferFunction>
void RuntimeInitializeOnLoadManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.Transfer(m_BeforeVeltaMethodExecutionOrders, "m_BeforeVeltaMethodExecutionOrders");
    transfer.Transfer(m_AfterVeltaMethodExecutionOrders, "m_AfterVeltaMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
}

void RuntimeInitializeOnLoadManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void RuntimeInitializeOnLoadManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void RuntimeInitializeOnLoadManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}

void RuntimeInitializeOnLoadManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GlobalGameManager::TransferReadSwapped(transfer);
    TransferFields(transfer);
}

void RuntimeInitializeOnLoadManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GlobalGameManager::TransferSafeRead(transfer);
    TransferFields(transfer);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(
        ManagerFromSlot(kRuntimeInitializeOnLoadManagerSlot));
}
