#include "Runtime/Objects/ManagerSlotTable.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/PreloadData.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/PersistentManager.h"

namespace
{
// Zero-initialized before any constructor runs.
ManagerSlotTable g_ManagerSlotTable;

const char* const kManagerSlotClassNames[kManagerSlotCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "QuenixManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshProjectSettings",
    "Physics2DSettings",
    "VeltaAdsManager",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "VeltaAnalyticsManager",
    "VeltaConnectSettings",
    "CrashReportManager",
    "PerformanceReportingManager",
    "OcclusionCullingSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

const int kNoGraphicsSlots[] = {kPlayerSettingsSlot,  kInputManagerSlot,
                                kBuildSettingsSlot,   kGraphicsSettingsSlot,
                                kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot};

bool IsValidSlot(int slot)
{
    return slot >= 0 && slot < kManagerSlotCount;
}

const TypeRecord* ExpectedManagerType(int slot)
{
    return IsValidSlot(slot) ? g_ManagerSlotTable.typeRecords[slot] : nullptr;
}

// The object with local identifier slot + 1 in the file, loaded when needed.
Object* LoadFileObject(const char* path, std::int64_t localIdentifier)
{
    const std::int32_t instanceId =
        GetPersistentManager().InstanceIdOfFileObject(path, localIdentifier);
    return InstanceIdToObject(instanceId);
}

GameManager* AsGameManager(Object* object)
{
    if (object == nullptr || !object->Is<GameManager>())
        return nullptr;
    return static_cast<GameManager*>(object);
}

basic_string ManagerLoadFailure(int slot)
{
    return FormatString("Failed to load %s (internal index #%i).\r\nMost likely data file is "
                        "corrupted, or built with mismatching\r\neditor and platform support "
                        "versions.",
                        kManagerSlotClassNames[slot], slot);
}
} // namespace

ManagerSlotTable& GetManagerSlotTable()
{
    return g_ManagerSlotTable;
}

const char* ManagerSlotClassName(int slot)
{
    return IsValidSlot(slot) ? kManagerSlotClassNames[slot] : nullptr;
}

GameManager* ManagerFromSlot(int slot)
{
    return IsValidSlot(slot) ? g_ManagerSlotTable.managers[slot] : nullptr;
}

bool IsManagerInSlot(int slot)
{
    return ManagerFromSlot(slot) != nullptr;
}

void SetManagerInSlot(int slot, GameManager* manager)
{
    if (IsValidSlot(slot))
        g_ManagerSlotTable.managers[slot] = manager;
}

void ClearManagerSlotsOf(const GameManager& manager)
{
    for (GameManager*& slot : g_ManagerSlotTable.managers)
        if (slot == &manager)
            slot = nullptr;
}

void ResolveManagerTypeRecords()
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        g_ManagerSlotTable.typeRecords[slot] = nullptr;
        if (GetTypeRegistry() != nullptr)
            g_ManagerSlotTable.typeRecords[slot] =
                FindTypeByName(kManagerSlotClassNames[slot], kFindTypeExactName);
    }
}

basic_string LoadGlobalManagersNoGraphics(const char* path)
{
    for (int slot : kNoGraphicsSlots)
    {
        GameManager* manager = AsGameManager(LoadFileObject(path, slot + 1));
        SetManagerInSlot(slot, manager);
        const TypeRecord* expected = ExpectedManagerType(slot);
        if (manager == nullptr || expected == nullptr || !manager->IsDerivedFrom(*expected))
            return ManagerLoadFailure(slot);
    }
    return basic_string();
}

basic_string LoadGlobalManagersWithGraphics(const char* path, const char* preloadPath,
                                            std::int32_t slotMask)
{
    const std::uint32_t mask = static_cast<std::uint32_t>(slotMask);
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        if ((mask & (1u << slot)) == 0 || ExpectedManagerType(slot) == nullptr)
            continue;
        SetManagerInSlot(slot, AsGameManager(LoadFileObject(path, slot + 1)));
    }

    Object* preload = LoadFileObject(preloadPath, 1);
    const TypeRecord* preloadType = FindTypeByName("PreloadData", kFindTypeExactName);
    if (preload == nullptr || preloadType == nullptr || !preload->IsDerivedFrom(*preloadType))
        return basic_string("PreloadData is missing. It should always be there.");
    // The preload data's assets first (those loaded already are found in the map), then
    // everything else the file holds.
    for (const PPtr<Object>& asset : static_cast<PreloadData*>(preload)->m_Assets)
        InstanceIdToObject(asset.GetInstanceID());
    if (GetPersistentManager().LoadFileCompletely(preloadPath))
        return basic_string("PlayerInitEngineGraphics: Loading game manager assets failed");
    return basic_string();
}
