#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/Quenix/QuenixScript.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptStackTraces.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"

#include <algorithm>
#include <cstring>
#include <string>

TypeRecord QuenixManager::s_TypeRecord;

namespace
{
constexpr const char* kEngineAssembly = "VeltaEngine.dll";
constexpr int kMaxNestedDepth = 64;

// The namespaces searched, in order, for the script class of a native class.
constexpr const char* kEngineNamespaces[] = {
    "VeltaEngine",        "VeltaEngine.Audio",     "VeltaEngine.Experimental.Director",
    "VeltaEngine.AI",     "VeltaEngine.Profiling", "VeltaEngine.VR",
    "VeltaEngine.Rendering", "VeltaEngine.Video",
};

struct ReloadLists
{
    std::vector<ScriptingReloadFunction> build;
    std::vector<ScriptingReloadFunction> release;
};

ReloadLists& GetReloadLists()
{
    static ReloadLists lists;
    return lists;
}

const char* LastPathComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

const ScriptingClass* FindInImage(const ScriptingImage* image, const char* classNamespace, const char* name)
{
    if (image == nullptr || name == nullptr)
        return nullptr;
    if (std::strchr(name, '/') == nullptr)
        return ScriptingClassFromName(image, classNamespace, name);
    // A path of nested classes: the first part in the image, each next one among the nested
    // classes of the class found so far.
    const std::string path(name);
    std::size_t start = 0;
    const ScriptingClass* found = nullptr;
    for (int depth = 0; depth < kMaxNestedDepth; ++depth)
    {
        const std::size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        found = found == nullptr ? ScriptingClassFromName(image, classNamespace, part.c_str())
                                 : ScriptingClassFindNested(found, part.c_str());
        if (found == nullptr || end == std::string::npos)
            return found;
        start = end + 1;
    }
    return nullptr;
}

const ScriptingClass* EngineScriptClassByName(const char* name)
{
    for (const char* classNamespace : kEngineNamespaces)
        if (const ScriptingClass* found = FindScriptingClass(kEngineAssembly, classNamespace, name))
            return found;
    return nullptr;
}
} // namespace

bool AssemblyNameMatches(const char* requested, const char* imageName)
{
    if (requested == nullptr || imageName == nullptr)
        return false;
    if (std::strcmp(requested, imageName) == 0)
        return true;
    const std::string last = LastPathComponent(imageName);
    const std::size_t dot = last.rfind('.');
    return last.substr(0, dot) == requested;
}

ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

ScriptingManager::~ScriptingManager() = default;

const ScriptingClass* ScriptingManager::ScriptClassForNativeType(const TypeRecord* type) const
{
    if (type == nullptr || type->runtimeTypeIndex >= m_ScriptClassPerType.size())
        return nullptr;
    return m_ScriptClassPerType[type->runtimeTypeIndex];
}

const TypeRecord* ScriptingManager::FindNativeTypeInClassTypeMap(const ScriptingClass* scriptClass) const
{
    const auto found = std::lower_bound(
        m_ClassTypeMap.begin(), m_ClassTypeMap.end(), scriptClass,
        [](const std::pair<const ScriptingClass*, const TypeRecord*>& entry, const ScriptingClass* key)
        { return std::less<const ScriptingClass*>()(entry.first, key); });
    return found != m_ClassTypeMap.end() && found->first == scriptClass ? found->second : nullptr;
}

void ScriptingManager::FillCorlibTypes()
{
    for (ScriptingReloadFunction build : GetReloadLists().build)
        build();
    CorlibTypes types;
    types.engineImage = ScriptingClassImage(GetCoreScriptingClasses().object);
    // Classes the class library has; the collection interfaces, Hashtable, ArrayList and
    // DateTime are looked up without a message until it has them.
    struct Entry
    {
        const ScriptingClass** slot;
        const char* classNamespace;
        const char* name;
        bool required;
    };
    const Entry entries[] = {
        {&types.systemEnum, "System", "Enum", true},
        {&types.iEnumerator, "System.Collections", "IEnumerator", false},
        {&types.systemObject, "System", "Object", true},
        {&types.valueType, "System", "ValueType", true},
        {&types.attribute, "System", "Attribute", true},
        {&types.intPtr, "System", "IntPtr", true},
        {&types.uInt16, "System", "UInt16", true},
        {&types.uInt32, "System", "UInt32", true},
        {&types.uInt64, "System", "UInt64", true},
        {&types.int16, "System", "Int16", true},
        {&types.int32, "System", "Int32", true},
        {&types.int64, "System", "Int64", true},
        {&types.boolean, "System", "Boolean", true},
        {&types.multicastDelegate, "System", "MulticastDelegate", true},
        {&types.attributeUsageAttribute, "System", "AttributeUsageAttribute", false},
        {&types.hashtable, "System.Collections", "Hashtable", false},
        {&types.arrayList, "System.Collections", "ArrayList", false},
        {&types.dateTime, "System", "DateTime", false},
        {&types.iDictionary, "System.Collections", "IDictionary", false},
        {&types.iList, "System.Collections", "IList", false},
        {&types.sByte, "System", "SByte", true},
        {&types.byte, "System", "Byte", true},
        {&types.character, "System", "Char", true},
        {&types.string, "System", "String", true},
        {&types.single, "System", "Single", true},
        {&types.doubleClass, "System", "Double", true},
    };
    for (const Entry& entry : entries)
        *entry.slot = entry.required ? FindCorlibClass(entry.classNamespace, entry.name)
                                     : ScriptingClassFromName(ScriptingCorlibImage(), entry.classNamespace, entry.name);
    types.singleArray = ScriptingClassArrayOf(types.single);
    types.iEnumeratorMoveNext = ScriptingFindMethodByName(types.iEnumerator, "MoveNext");
    types.iEnumeratorGetCurrent = ScriptingFindMethodByName(types.iEnumerator, "get_Current");
    types.iDisposableDispose = ScriptingFindMethodByName(
        ScriptingClassFromName(ScriptingCorlibImage(), "System", "IDisposable"), "Dispose");
    m_CorlibTypes = types;
}

void ScriptingManager::RebuildClassMaps()
{
    const std::uint32_t typeCount = RuntimeTypeRecordCount();
    m_ScriptClassPerType.assign(typeCount, nullptr);
    m_ClassTypeMap.clear();
    const ScriptingClass* scriptObject = FindScriptingClass(kEngineAssembly, "VeltaEngine", "Object");
    if (scriptObject != nullptr)
    {
        // Runtime type indices put every base class before its descendants.
        for (std::uint32_t index = 0; index < typeCount; ++index)
        {
            const TypeRecord* record = RuntimeTypeRecordAt(index);
            if (record == nullptr || !record->HasDescendantIndex(record->runtimeTypeIndex) ||
                record == &Object::s_TypeRecord || !Object::s_TypeRecord.HasDescendantIndex(index))
                continue;
            const ScriptingClass* own = EngineScriptClassByName(record->className);
            if (own != nullptr && !ScriptingClassIsSubclassOf(own, scriptObject))
                own = nullptr;
            if (own != nullptr)
            {
                m_ScriptClassPerType[index] = own;
                m_ClassTypeMap.emplace_back(own, record);
            }
            else if (record->base != nullptr && record->base != &Object::s_TypeRecord &&
                     record->base->runtimeTypeIndex < typeCount)
                m_ScriptClassPerType[index] = m_ScriptClassPerType[record->base->runtimeTypeIndex];
        }
    }
    struct PseudoType
    {
        const ScriptingClass* scriptClass;
        const char* typeName;
    };
    const PseudoType pseudoTypes[] = {
        {EngineScriptClassByName("Collision"), "Collision"},
        {EngineScriptClassByName("Collision2D"), "Collision2D"},
        {m_CorlibTypes.boolean, "bool"},
        {m_CorlibTypes.int32, "int"},
        {m_CorlibTypes.single, "float"},
    };
    for (const PseudoType& pseudo : pseudoTypes)
        if (pseudo.scriptClass != nullptr)
            if (const TypeRecord* record = FindTypeByName(pseudo.typeName))
                m_ClassTypeMap.emplace_back(pseudo.scriptClass, record);
    std::stable_sort(m_ClassTypeMap.begin(), m_ClassTypeMap.end(),
                     [](const auto& a, const auto& b)
                     { return std::less<const ScriptingClass*>()(a.first, b.first); });
    m_ClassTypeMap.erase(std::unique(m_ClassTypeMap.begin(), m_ClassTypeMap.end(),
                                     [](const auto& a, const auto& b) { return a.first == b.first; }),
                         m_ClassTypeMap.end());
}

QuenixManager::QuenixManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : ScriptingManager(label, mode)
{
}

QuenixManager::~QuenixManager()
{
    RemoveScriptingLogStackTraceCallback();
    // The field handler tables name classes of the images this manager loaded.
    DestroyScriptFieldHandlerTables();
}

Object* QuenixManager::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<QuenixManager>(label, mode);
}

void QuenixManager::LoadAssemblies()
{
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    ScriptingDomain* domain = ScriptingDomainGet();
    for (std::size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = ScriptingOpenAssembly(domain, m_AssemblyNames[i].c_str());
}

void QuenixManager::ActivateAfterLoad(std::int32_t awakeMode)
{
    ScriptingManager::ActivateAfterLoad(awakeMode);
    LoadAssemblies();
    if (const ScriptingMethod* catcher =
            FindScriptingMethod(kEngineAssembly, "VeltaEngine", "UnhandledExceptionHandler", "RegisterUECatcher"))
        ManagedInvocation::ForMethod(catcher).Invoke(nullptr);
    FillCorlibTypes();
    RebuildClassMaps();
    InstallScriptingLogStackTraceCallback();
    CreateScriptFieldHandlerTables();
    GetGlobalCallbacks().scriptsLoaded.Invoke();
}

const ScriptingClass* QuenixManager::FindClassInAssemblies(const char* assembly, const char* classNamespace,
                                                           const char* name) const
{
    if (assembly == nullptr || name == nullptr)
        return nullptr;
    if (AssemblyNameMatches(assembly, "mscorlib.dll"))
        return FindInImage(ScriptingCorlibImage(), classNamespace, name);
    for (const ScriptingImage* image : m_AssemblyImages)
        if (image != nullptr && AssemblyNameMatches(assembly, ScriptingImageName(image)))
            if (const ScriptingClass* found = FindInImage(image, classNamespace, name))
                return found;
    return nullptr;
}

const ScriptingImage* QuenixManager::FirstImage() const
{
    return m_AssemblyImages.empty() ? nullptr : m_AssemblyImages.front();
}

template <class TransferFunction>
void QuenixManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Align();
}

void QuenixManager::TransferWrite(StreamWriteTransfer& transfer)
{
    ScriptingManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void QuenixManager::TransferRead(StreamReadTransfer& transfer)
{
    ScriptingManager::TransferRead(transfer);
    TransferFields(transfer);
}

void QuenixManager::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    ScriptingManager::TransferRemapReferences(transfer);
    TransferFields(transfer);
}

void QuenixManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    ScriptingManager::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}

void QuenixManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    ScriptingManager::TransferReadSwapped(transfer);
    TransferFields(transfer);
}

void QuenixManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    ScriptingManager::TransferSafeRead(transfer);
    TransferFields(transfer);
}

QuenixManager* GetQuenixManagerInstance()
{
    Object* manager = ManagerFromSlot(kQuenixManagerSlot);
    if (manager == nullptr || !manager->Is<QuenixManager>())
        return nullptr;
    return static_cast<QuenixManager*>(manager);
}

const ScriptingImage* GetScriptingEngineImage()
{
    if (const QuenixManager* manager = GetQuenixManagerInstance())
        if (const ScriptingImage* image = manager->FirstImage())
            return image;
    return Quenix::FindImage(kEngineAssembly);
}

const ScriptingClass* FindScriptingClass(const char* assembly, const char* classNamespace, const char* name)
{
    if (assembly == nullptr || name == nullptr)
        return nullptr;
    if (const QuenixManager* manager = GetQuenixManagerInstance())
        return manager->FindClassInAssemblies(assembly, classNamespace, name);
    // Before the manager loads, the registered images stand for the assemblies.
    if (AssemblyNameMatches(assembly, "mscorlib.dll"))
        return FindInImage(ScriptingCorlibImage(), classNamespace, name);
    if (!ScriptingRuntimeIsRunning())
        return nullptr;
    for (const ScriptingImage* image : Quenix::AllImages())
        if (AssemblyNameMatches(assembly, ScriptingImageName(image)))
            if (const ScriptingClass* found = FindInImage(image, classNamespace, name))
                return found;
    return nullptr;
}

const ScriptingClass* RequireScriptingClass(const char* assembly, const char* classNamespace, const char* name)
{
    const ScriptingClass* found = FindScriptingClass(assembly, classNamespace, name);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assembly != nullptr ? assembly : "",
                                 classNamespace != nullptr ? classNamespace : "", name != nullptr ? name : ""));
    return found;
}

const ScriptingMethod* FindScriptingMethod(const char* assembly, const char* classNamespace,
                                           const char* className, const char* method)
{
    return ScriptingFindMethodByName(FindScriptingClass(assembly, classNamespace, className), method, -1);
}

const ScriptingMethod* RequireScriptingMethod(const char* assembly, const char* classNamespace,
                                              const char* className, const char* method)
{
    const ScriptingMethod* found = FindScriptingMethod(assembly, classNamespace, className, method);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", method != nullptr ? method : "",
                                 assembly != nullptr ? assembly : "", classNamespace != nullptr ? classNamespace : "",
                                 className != nullptr ? className : ""));
    return found;
}

const ScriptingClass* FindCorlibClass(const char* classNamespace, const char* name)
{
    const ScriptingClass* found = FindInImage(ScriptingCorlibImage(), classNamespace, name);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find corlib type %s.%s", classNamespace != nullptr ? classNamespace : "",
                                 name != nullptr ? name : ""));
    return found;
}

const ScriptingMethod* FindCorlibMethod(const char* classNamespace, const char* className, const char* method)
{
    const ScriptingMethod* found = ScriptingFindMethodByName(
        FindInImage(ScriptingCorlibImage(), classNamespace, className), method, -1);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find method %s in corlib %s.%s", method != nullptr ? method : "",
                                 classNamespace != nullptr ? classNamespace : "", className != nullptr ? className : ""));
    return found;
}

const CorlibTypes& GetCorlibTypes()
{
    static const CorlibTypes kNone;
    const QuenixManager* manager = GetQuenixManagerInstance();
    return manager != nullptr ? manager->GetCorlibTypes() : kNone;
}

const TypeRecord* FindNativeTypeForScriptClass(const ScriptingClass* scriptClass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const TypeRecord* behaviourRecord = FindTypeByName("QuenixBehaviour");
    const bool scriptIsBehaviourSide = ScriptingClassIsSubclassOf(scriptClass, core.quenixBehaviour) ||
                                       ScriptingClassIsSubclassOf(scriptClass, core.scriptableObject);
    constexpr int kMaxDepth = 256;
    int depth = 0;
    for (const ScriptingClass* c = scriptClass; c != nullptr && depth < kMaxDepth &&
                                                ScriptingClassIsSubclassOf(c, core.object);
         c = c->parent, ++depth)
    {
        const char* name = c == core.scriptableObject ? "QuenixBehaviour" : ScriptingClassName(c);
        const TypeRecord* record = FindTypeByName(name);
        if (record == nullptr)
            continue;
        const bool nativeIsBehaviourSide =
            behaviourRecord != nullptr && behaviourRecord->HasDescendantIndex(record->runtimeTypeIndex);
        if (nativeIsBehaviourSide == scriptIsBehaviourSide)
            return record;
    }
    return nullptr;
}

const ScriptingClass* ScriptClassForNativeType(const TypeRecord* type)
{
    const QuenixManager* manager = GetQuenixManagerInstance();
    return manager != nullptr ? manager->ScriptClassForNativeType(type) : nullptr;
}

void RegisterScriptingReloadCallbacks(ScriptingReloadFunction build, ScriptingReloadFunction release)
{
    ReloadLists& lists = GetReloadLists();
    if (build != nullptr && std::find(lists.build.begin(), lists.build.end(), build) == lists.build.end())
        lists.build.push_back(build);
    if (release != nullptr && std::find(lists.release.begin(), lists.release.end(), release) == lists.release.end())
        lists.release.push_back(release);
}

bool IsCorlibList(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr && std::strcmp(scriptClass->name, "List`1") == 0 &&
           scriptClass->image == ScriptingCorlibImage();
}

bool IsCorlibDictionary(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr && std::strcmp(scriptClass->name, "Dictionary`2") == 0 &&
           scriptClass->image == ScriptingCorlibImage();
}

const ScriptingField* ListItemsField(const ScriptingClass* scriptClass)
{
    if (!IsCorlibList(scriptClass))
        return nullptr;
    return ScriptingClassFieldAt(scriptClass, 1);
}

basic_string FormatUnsupportedEnumFieldMessage(const ScriptingField* field)
{
    if (field == nullptr)
        return basic_string();
    return FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                        ScriptingClassName(field->Type()), field->name,
                        ScriptingClassName(field->declaringClass));
}
