#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/GameManager.h"

#include <cstdint>
#include <vector>

class AwakeFromLoadQueue;

struct RuntimeInitializeClassInfo
{
    std::int32_t m_AssemblyNameIndex = 0;
    std::int32_t m_NamespaceIndex = 0;
    basic_string m_ClassName;
    std::int32_t m_NumOfMethods = 0;
    std::int32_t m_MethodIndex = 0;
    bool m_IsVeltaClass = false;

    static const char* TypeName() { return "ClassInfo"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
        transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
        transfer.Align();
        transfer.Transfer(m_ClassName, "m_ClassName");
        transfer.Align();
        transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
        transfer.Transfer(m_MethodIndex, "m_MethodIndex");
        transfer.Align();
        transfer.Transfer(m_IsVeltaClass, "m_IsVeltaClass");
        transfer.Align();
    }
};

struct RuntimeInitializeClassMethodInfo
{
    std::int32_t m_ClassIndex = 0;
    basic_string m_MethodName;
    std::int32_t m_OrderNumber = 0;

    static const char* TypeName() { return "ClassMethodInfo"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ClassIndex, "m_ClassIndex");
        transfer.Transfer(m_MethodName, "m_MethodName");
        transfer.Align();
        transfer.Transfer(m_OrderNumber, "m_OrderNumber");
        transfer.Align();
    }
};

// The script methods that the player calls without arguments around the first scene's load:
// one list before the load completes and one after, each with the engine's own methods and
// then the game's. A global game manager in slot 19. Main thread only.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;

    enum Phase
    {
        kAfterSceneLoad = 0,
        kBeforeSceneLoad = 1,
    };

    RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass();
    // The scene-loaded notification: the before-lists run for load modes 2 and 4.
    static void OnSceneLoaded(int sceneHandle, AwakeFromLoadQueue& loaded, int loadMode);
    // The end of a scene load operation: the after-lists run for load modes 2 and 4.
    static void OnSceneLoadCompleted(int loadMode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void ExecuteMethods(Phase phase);
    void ExecuteList(const std::vector<std::int32_t>& indices);

    std::vector<basic_string> m_AssemblyNames;
    std::vector<basic_string> m_NamespaceNames;
    std::vector<RuntimeInitializeClassInfo> m_ClassInfos;
    std::vector<RuntimeInitializeClassMethodInfo> m_ClassMethodInfos;
    std::vector<std::int32_t> m_BeforeVeltaMethodExecutionOrders;
    std::vector<std::int32_t> m_AfterVeltaMethodExecutionOrders;
    std::vector<std::int32_t> m_BeforeMethodExecutionOrders;
    std::vector<std::int32_t> m_AfterMethodExecutionOrders;

protected:
    ~RuntimeInitializeOnLoadManager() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ExecuteEntry(std::int32_t index) const;
};

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();

// Enters "RuntimeInitializeOnLoadManager" (persistent class id 300, base GlobalGameManager)
// with the hooks that install and remove its scene-loaded notification.
void RegisterRuntimeInitializeOnLoadManagerClass();
