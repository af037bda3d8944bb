#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <utility>
#include <vector>

class QuenixScript;
struct TypeRecord;

// The global game manager that owns the script side's setup: the script assemblies, the
// script assets, the corlib record and the maps between native classes and script classes.
// QuenixManager is the class actually created; it registers itself in manager slot 5.
// Main thread only.
// ScriptingManager has no class record of its own: QuenixManager is registered directly
// below GlobalGameManager.
class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode);
    // The manager's one operation beyond GlobalGameManager's; nothing calls it.
    virtual bool UnusedHook() { return false; }

    const CorlibTypes& GetCorlibTypes() const { return m_CorlibTypes; }
    // The script class of the native class (or of its nearest base that has one); null where
    // none applies.
    const ScriptingClass* ScriptClassForNativeType(const TypeRecord* type) const;
    // The native class of exactly this script class, from the class-to-type map.
    const TypeRecord* FindNativeTypeInClassTypeMap(const ScriptingClass* scriptClass) const;
    std::size_t ClassTypeMapSize() const { return m_ClassTypeMap.size(); }

    // The script assets of the player, kept sorted by instance id without duplicates.
    std::vector<PPtr<QuenixScript>> m_Scripts;

protected:
    ~ScriptingManager() override;
    void FillCorlibTypes();
    void RebuildClassMaps();

    CorlibTypes m_CorlibTypes;
    std::vector<const ScriptingClass*> m_ScriptClassPerType;
    std::vector<std::pair<const ScriptingClass*, const TypeRecord*>> m_ClassTypeMap;
};

class QuenixManager : public ScriptingManager
{
public:
    static TypeRecord s_TypeRecord;

    QuenixManager(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The class of that name in the first loaded image whose name matches the assembly name
    // ("mscorlib.dll" and "mscorlib" select the core library); null when none holds it.
    const ScriptingClass* FindClassInAssemblies(const char* assembly, const char* classNamespace,
                                                const char* name) const;
    // The image opened for the first assembly name, null when none opened.
    const ScriptingImage* FirstImage() const;
    const std::vector<const ScriptingImage*>& Images() const { return m_AssemblyImages; }

    std::vector<basic_string> m_AssemblyNames;

protected:
    ~QuenixManager() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void LoadAssemblies();

    std::vector<const ScriptingImage*> m_AssemblyImages;
};

// The manager of slot 5, null before the global managers load.
QuenixManager* GetQuenixManagerInstance();
// Enters "QuenixManager" (persistent class id 116, base GlobalGameManager); generated from the
// class list in Runtime/Scripting/CMakeLists.txt.
void RegisterQuenixManagerClass();

// The image of the engine's script classes: the manager's first loaded assembly, else the
// registered "VeltaEngine.dll"; null when neither exists.
const ScriptingImage* GetScriptingEngineImage();

// True when the requested assembly name names the image: equal names, or the request equals
// the image name's last path component without its extension.
bool AssemblyNameMatches(const char* requested, const char* imageName);

// Class and method lookups by assembly, namespace and name. A class name may be a path of
// nested classes separated by "/". The Find forms are silent; the Require forms log a missing
// one as an error.
const ScriptingClass* FindScriptingClass(const char* assembly, const char* classNamespace, const char* name);
const ScriptingClass* RequireScriptingClass(const char* assembly, const char* classNamespace, const char* name);
const ScriptingMethod* FindScriptingMethod(const char* assembly, const char* classNamespace,
                                           const char* className, const char* method);
const ScriptingMethod* RequireScriptingMethod(const char* assembly, const char* classNamespace,
                                              const char* className, const char* method);
const ScriptingClass* FindCorlibClass(const char* classNamespace, const char* name);
const ScriptingMethod* FindCorlibMethod(const char* classNamespace, const char* className, const char* method);

const CorlibTypes& GetCorlibTypes();
// The native class for a script class: the script class or its nearest parent below the script
// Object whose name names a native class on the same side (behaviour or not).
const TypeRecord* FindNativeTypeForScriptClass(const ScriptingClass* scriptClass);
const ScriptingClass* ScriptClassForNativeType(const TypeRecord* type);

// Functions that every later activation runs before the corlib record is filled (the tables
// built on demand rebuild themselves this way). A function already in its list is not added
// again.
using ScriptingReloadFunction = void (*)();
void RegisterScriptingReloadCallbacks(ScriptingReloadFunction build, ScriptingReloadFunction release);

bool IsCorlibList(const ScriptingClass* scriptClass);
bool IsCorlibDictionary(const ScriptingClass* scriptClass);
const ScriptingField* ListItemsField(const ScriptingClass* scriptClass);
basic_string FormatUnsupportedEnumFieldMessage(const ScriptingField* field);
