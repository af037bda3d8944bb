#include "Runtime/Quenix/QuenixScript.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cstring>

TypeRecord QuenixScript::s_TypeRecord;

namespace
{
constexpr const char* kHashByteNames[16] = {
    "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
    "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};

constexpr std::int32_t kAwakeModeSkipsRebuild = 2;
constexpr std::int32_t kAwakeModeRuntimeCreation = 4;

basic_string FullName(const basic_string& classNamespace, const basic_string& className)
{
    if (classNamespace.empty())
        return className;
    return classNamespace + "." + className;
}

void AddToScriptList(std::int32_t instanceId)
{
    QuenixManager* manager = GetQuenixManagerInstance();
    if (manager == nullptr)
        return;
    std::vector<PPtr<QuenixScript>>& scripts = manager->m_Scripts;
    const PPtr<QuenixScript> entry(instanceId);
    auto position = std::lower_bound(scripts.begin(), scripts.end(), entry,
                                     [](const PPtr<QuenixScript>& a, const PPtr<QuenixScript>& b) {
                                         return a.GetInstanceID() < b.GetInstanceID();
                                     });
    if (position == scripts.end() || position->GetInstanceID() != instanceId)
        scripts.insert(position, entry);
}

template <class Predicate>
QuenixScript* FindScript(Predicate matches)
{
    QuenixManager* manager = GetQuenixManagerInstance();
    if (manager == nullptr)
        return nullptr;
    for (const PPtr<QuenixScript>& entry : manager->m_Scripts)
    {
        QuenixScript* script = entry.Get();
        if (script != nullptr && matches(*script))
            return script;
    }
    return nullptr;
}
} // namespace

QuenixScript::QuenixScript(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode) {}

QuenixScript::~QuenixScript()
{
    ReleaseCache();
}

void QuenixScript::ReleaseCache()
{
    QuenixScriptCache* cache = m_Cache;
    m_Cache = nullptr;
    QuenixScriptCache::Release(cache);
}

void QuenixScript::ReleaseBeforeDestroy()
{
    ReleaseCache();
    TextAsset::ReleaseBeforeDestroy();
}

void QuenixScript::ActivateAfterLoad(std::int32_t awakeMode)
{
    TextAsset::ActivateAfterLoad(awakeMode);
    if ((awakeMode & kAwakeModeSkipsRebuild) == 0)
        Rebuild();
}

void QuenixScript::PrepareOnLoadThread()
{
    Rebuild();
}

const ScriptingClass* QuenixScript::GetScriptClass() const
{
    return m_Cache != nullptr ? m_Cache->scriptClass : nullptr;
}

std::int32_t QuenixScript::GetScriptType() const
{
    return m_Cache != nullptr ? m_Cache->scriptType : kScriptTypeNotInitialized;
}

basic_string QuenixScript::GetScriptFullClassName() const
{
    return FullName(m_Namespace, m_ClassName);
}

void QuenixScript::Rebuild()
{
    const ScriptingClass* scriptClass =
        FindScriptingClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    QuenixScriptCache* previous = m_Cache;
    m_Cache = QuenixScriptCache::AcquireFor(scriptClass, this, m_ExecutionOrder);
    QuenixScriptCache::Release(previous);
}

void QuenixScript::Init(const basic_string& text, const basic_string& className, const basic_string& classNamespace,
                        const basic_string& assemblyName, bool isEditorScript)
{
    SetText(text);
    m_ClassName = className;
    m_Namespace = classNamespace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    std::memset(m_PropertiesHash, 0, sizeof(m_PropertiesHash));
    AddToScriptList(GetInstanceID());
}

void QuenixScript::InitFromClass(const ScriptingClass* scriptClass)
{
    const ScriptingImage* image = ScriptingClassImage(scriptClass);
    Init(basic_string(), ScriptingClassName(scriptClass), ScriptingClassNamespace(scriptClass),
         image != nullptr ? ScriptingImageName(image) : "", false);
}

void QuenixScript::ConvertLegacyAssemblyIdentifier(const basic_string& identifier, basic_string& assemblyName,
                                                   basic_string& classNamespace)
{
    if (identifier == "Velta Engine Special")
    {
        assemblyName = "VeltaEngine.dll";
        classNamespace = "VeltaEngine";
    }
    else if (identifier == "Velta Editor Special")
    {
        assemblyName = "VeltaEditor.dll";
        classNamespace = "VeltaEditor";
    }
    else
    {
        assemblyName = basic_string("Assembly - ") + identifier + ".dll";
    }
}

template <class TransferFunction>
void QuenixScript::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(m_PropertiesHash[i], kHashByteNames[i]);
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Transfer(m_Namespace, "m_Namespace");
    transfer.Transfer(m_AssemblyName, "m_AssemblyName");
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(1))
        {
            basic_string identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            if (transfer.DidReadLastProperty())
                ConvertLegacyAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
    }
}

// The stored form has the named object's fields and then the script's; the text asset's text
// is not part of it.
DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(QuenixScript, NamedObject, TransferFields)

QuenixScript* CreateQuenixScriptForClass(const ScriptingClass* scriptClass)
{
    auto* script = static_cast<QuenixScript*>(
        ProduceObject(QuenixScript::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    script->ResetToDefaults();
    script->InitFromClass(scriptClass);
    script->ActivateAfterLoad(kAwakeModeRuntimeCreation);
    return script;
}

QuenixScript* FindQuenixScriptByClass(const ScriptingClass* scriptClass)
{
    return FindScript([scriptClass](const QuenixScript& script) { return script.GetScriptClass() == scriptClass; });
}

QuenixScript* FindQuenixScriptByFullName(const char* fullName)
{
    if (fullName == nullptr)
        return nullptr;
    const char* dot = std::strrchr(fullName, '.');
    const basic_string className = dot != nullptr ? basic_string(dot + 1) : basic_string(fullName);
    const basic_string classNamespace =
        dot != nullptr ? basic_string(fullName, static_cast<std::size_t>(dot - fullName), kMemString) : basic_string();
    return FindScript([&](const QuenixScript& script) {
        return script.GetClassName() == className && (dot == nullptr || script.GetNamespace() == classNamespace);
    });
}
