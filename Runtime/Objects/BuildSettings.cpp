#include "Runtime/Objects/BuildSettings.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StringComparison.h"
#include "Runtime/Core/Utilities/VersionRecord.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TypeRecord BuildSettings::s_TypeRecord;

namespace
{
constexpr const char* kAssetsFolder = "Assets/";
constexpr std::size_t kAssetsFolderLength = 7;
constexpr const char* kSceneExtension = ".velta";
constexpr std::size_t kSceneExtensionLength = 6;
constexpr const char* kOldestSupportedVersion = "5.0.0a1";
// The class reference of a runtime class hash is marked as such in the type tree.
constexpr TransferMetaFlags kClassReferenceMetaFlags = 4;

bool EqualsIgnoringCase(const char* a, std::size_t aLength, const char* b, std::size_t bLength)
{
    return aLength == bLength && CompareCaseInsensitiveN(a, b, aLength) == 0;
}

bool BeginsWithAssetsFolder(const char* path)
{
    return BeginsWithCaseInsensitive(path, kAssetsFolder);
}

bool EndsWithSceneExtension(const char* path, std::size_t length)
{
    return EndsWithCaseInsensitive(path, length, kSceneExtension, kSceneExtensionLength);
}

// The text without its extension: everything before the last '.' of the last component.
std::size_t LengthWithoutExtension(const char* path, std::size_t length)
{
    for (std::size_t i = length; i > 0; --i)
    {
        if (path[i - 1] == '/')
            break;
        if (path[i - 1] == '.')
            return i - 1;
    }
    return length;
}
} // namespace

template <>
struct SerializeTraits<SerializedClassReference>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "Type*"; }
    template <class TransferFunction>
    static void Transfer(SerializedClassReference& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data.classId);
    }
};

template <class Entry>
struct SerializeTraits<SortedHashTable<Entry>>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "map"; }
    template <class TransferFunction>
    static void Transfer(SortedHashTable<Entry>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class Entry>
inline void ResizeSerializedArray(SortedHashTable<Entry>& table, std::size_t count)
{
    table.resize(count);
}

template <class TransferFunction>
void RuntimeClassHashEntry::Transfer(TransferFunction& transfer)
{
    SerializedClassReference reference;
    if (type != nullptr)
        reference.classId = type->persistentTypeId;
    transfer.Transfer(reference, "first", kClassReferenceMetaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        // An id no registered class has gets a placeholder record rather than no class.
        type = nullptr;
        if (reference.classId != -1)
            if (TypeRegistry* registry = GetTypeRegistry())
            {
                type = registry->FindTypeByPersistentId(reference.classId);
                if (type == nullptr)
                    type = registry->FindOrCreateUnregisteredType(reference.classId);
            }
    }
    transfer.Transfer(hash, "second");
}

BuildSettings::BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Version("1.6.0"), m_GraphicsAPIs(kMemDynamicArray)
{
}

template <class TransferFunction>
void BuildSettings::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kTransferVersion);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(enabledVRDevices, "enabledVRDevices");
    transfer.Transfer(buildTags, "buildTags");
    transfer.Transfer(buildGUID, "buildGUID");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Align();
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        CheckBuildSettingsVersion(m_Version.c_str());
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    if constexpr (TransferFunction::IsReading())
        std::sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), &RuntimeClassHashLess);
    transfer.Transfer(scriptHashes, "scriptHashes");
    if constexpr (TransferFunction::IsReading())
        std::sort(scriptHashes.begin(), scriptHashes.end(),
                  [](const ScriptHashEntry& a, const ScriptHashEntry& b) { return a.key < b.key; });
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(BuildSettings, GlobalGameManager, TransferFields)

void BuildSettings::ActivateAfterLoad(std::int32_t awakeMode)
{
    GlobalGameManager::ActivateAfterLoad(awakeMode);
    levelNames.resize(scenes.size());
    for (std::size_t i = 0; i < levelNames.size(); ++i)
        levelNames[i] = FormatString("level%d", static_cast<int>(i));
}

basic_string BuildSettings::GetScenePathAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= scenes.size())
        return basic_string();
    return scenes[static_cast<std::size_t>(index)];
}

int BuildSettings::FindSceneIndex(const char* nameOrPath) const
{
    if (nameOrPath == nullptr)
        return -1;
    const std::size_t nameLength = std::strlen(nameOrPath);
    if (std::strchr(nameOrPath, '/') == nullptr)
    {
        for (std::size_t i = 0; i < scenes.size(); ++i)
        {
            const char* path = scenes[i].c_str();
            const char* slash = std::strrchr(path, '/');
            const char* fileName = slash != nullptr ? slash + 1 : path;
            const std::size_t stemLength = LengthWithoutExtension(fileName, std::strlen(fileName));
            if (EqualsIgnoringCase(fileName, stemLength, nameOrPath, nameLength))
                return static_cast<int>(i);
        }
        return -1;
    }
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (EqualsIgnoringCase(scenes[i].c_str(), scenes[i].size(), nameOrPath, nameLength))
            return static_cast<int>(i);
    for (std::size_t i = 0; i < scenes.size(); ++i)
    {
        const basic_string display = SceneDisplayPath(scenes[i].c_str());
        if (EqualsIgnoringCase(display.c_str(), display.size(), nameOrPath, nameLength))
            return static_cast<int>(i);
    }
    return -1;
}

Hash128 BuildSettings::GetRuntimeClassHash(const TypeRecord* type) const
{
    const std::vector<RuntimeClassHashEntry>& entries = runtimeClassHashes.entries;
    RuntimeClassHashEntry probe;
    probe.type = type;
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), probe, &RuntimeClassHashLess);
    return found != entries.end() && found->type == type ? found->hash : Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& key) const
{
    const std::vector<ScriptHashEntry>& entries = scriptHashes.entries;
    const auto found = std::lower_bound(entries.begin(), entries.end(), key,
                                        [](const ScriptHashEntry& entry, const Hash128& k)
                                        { return entry.key < k; });
    return found != entries.end() && found->key == key ? found->value : Hash128();
}

BuildSettings* GetBuildSettingsInstance()
{
    return static_cast<BuildSettings*>(ManagerFromSlot(kBuildSettingsSlot));
}

basic_string SceneDisplayPath(const char* scenePath)
{
    if (scenePath == nullptr)
        return basic_string();
    const char* begin =
        BeginsWithAssetsFolder(scenePath) ? scenePath + kAssetsFolderLength : scenePath;
    const std::size_t length = LengthWithoutExtension(begin, std::strlen(begin));
    return basic_string(begin, length, kMemString);
}

basic_string NormalizeScenePath(const char* path)
{
    const char* text = path != nullptr ? path : "";
    basic_string result = BeginsWithAssetsFolder(text)
                              ? basic_string(text)
                              : basic_string::CStringConcat(kAssetsFolder, basic_string(text));
    if (!EndsWithSceneExtension(result.c_str(), result.size()))
        result = basic_string::ConcatCString(result, kSceneExtension);
    return result;
}

bool IsSupportedBuildSettingsVersion(const char* version)
{
    return !VersionLess(ParseVersion(version), ParseVersion(kOldestSupportedVersion));
}

void CheckBuildSettingsVersion(const char* version)
{
    if (IsSupportedBuildSettingsVersion(version))
        return;
    ErrorString("Incompatible build settings.");
    std::exit(1);
}
