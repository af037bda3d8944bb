#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

class GameManager;
class Object;
struct TypeRecord;

// The manager slots: 0 to 24 hold the global managers, 25 to 28 the managers of the active
// scene. Slot index + 1 is also the local identifier of a global manager in the global
// managers file.
enum ManagerSlot : int
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kQuenixManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshProjectSettingsSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kVeltaAdsManagerSlot = 17,
    kClusterInputManagerSlot = 18,
    kRuntimeInitializeOnLoadManagerSlot = 19,
    kCloudWebServicesManagerSlot = 20,
    kVeltaAnalyticsManagerSlot = 21,
    kVeltaConnectSettingsSlot = 22,
    kCrashReportManagerSlot = 23,
    kPerformanceReportingManagerSlot = 24,
    kOcclusionCullingSettingsSlot = 25,
    kRenderSettingsSlot = 26,
    kLightmapSettingsSlot = 27,
    kNavMeshSettingsSlot = 28,

    kManagerSlotCount = 29,
    kGlobalManagerSlotCount = 25,
};

// The process-wide table: the manager in each slot (null while empty), then the class
// expected in each slot (null when no class of that name is registered). Static
// initialization leaves every pointer null. Main thread only; read without locking.
struct ManagerSlotTable
{
    GameManager* managers[kManagerSlotCount];
    const TypeRecord* typeRecords[kManagerSlotCount];
};

ManagerSlotTable& GetManagerSlotTable();

// The class name expected in a slot; null outside the table.
const char* ManagerSlotClassName(int slot);

// Slots outside the table hold nothing and ignore stores.
GameManager* ManagerFromSlot(int slot);
bool IsManagerInSlot(int slot);
void SetManagerInSlot(int slot, GameManager* manager);
// Empties every slot that points at the manager.
void ClearManagerSlotsOf(const GameManager& manager);

// Clears the 29 records and looks each slot's class up by its exact name.
void ResolveManagerTypeRecords();

// Loads the managers that the engine needs before graphics exist (player settings, input,
// build settings, graphics settings, quality settings, runtime-initialise-on-load) from the
// global managers file. Empty on success; otherwise the error text for the caller to report.
// Slots filled before a failure stay filled.
basic_string LoadGlobalManagersNoGraphics(const char* path);

// Loads every global slot whose bit is set in slotMask and whose class is known, leaving the
// slot null when the file holds no manager there, then the preload data of preloadPath.
// Empty on success; otherwise the error text.
basic_string LoadGlobalManagersWithGraphics(const char* path, const char* preloadPath,
                                            std::int32_t slotMask);
