#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Quenix/TextAsset.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

struct QuenixScriptCache;

// The asset that names a script class by assembly, namespace and class name and carries the
// class's execution order. It holds one reference to the class's cache once resolved.
class QuenixScript : public TextAsset
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr std::int32_t kClassVersion = 4;

    QuenixScript(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void PrepareOnLoadThread() override;
    bool SkipInUnusedAssetScan() const override { return true; }
    basic_string ScriptClassName() const override { return m_ClassName; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const ScriptingClass* GetScriptClass() const;
    std::int32_t GetScriptType() const;
    QuenixScriptCache* GetScriptCache() const { return m_Cache; }
    basic_string GetScriptFullClassName() const;
    // Looks the class up through the scripting manager and swaps the cache.
    void Rebuild();
    void Init(const basic_string& text, const basic_string& className,
              const basic_string& classNamespace, const basic_string& assemblyName,
              bool isEditorScript);
    void InitFromClass(const ScriptingClass* scriptClass);

    std::int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(std::int32_t order) { m_ExecutionOrder = order; }
    const basic_string& GetClassName() const { return m_ClassName; }
    const basic_string& GetNamespace() const { return m_Namespace; }
    const basic_string& GetAssemblyName() const { return m_AssemblyName; }

    // The stored assembly identifier of class version 1 and older, as assembly and namespace.
    static void ConvertLegacyAssemblyIdentifier(const basic_string& identifier,
                                                basic_string& assemblyName,
                                                basic_string& classNamespace);

protected:
    ~QuenixScript() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ReleaseCache();

    std::int32_t m_ExecutionOrder = 0;
    std::uint8_t m_PropertiesHash[16] = {};
    basic_string m_ClassName;
    basic_string m_Namespace;
    basic_string m_AssemblyName;
    bool m_IsEditorScript = false;
    QuenixScriptCache* m_Cache = nullptr;
};

// A run-time script for the class (a new instance id, initialised from the class).
QuenixScript* CreateQuenixScriptForClass(const ScriptingClass* scriptClass);
// Walk the scripting manager's m_Scripts, skipping ids whose object is gone.
QuenixScript* FindQuenixScriptByClass(const ScriptingClass* scriptClass);
QuenixScript* FindQuenixScriptByFullName(const char* fullName);
