#pragma once

#include <cstdint>

// The fixed slots of a script class's method table; slot kFirstMessageSlot + i holds the method
// of engine message i.
enum ScriptMethodSlot : std::int32_t
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotInternalAwake = 4,
    kSlotPlainStart = 5,
    kSlotPlainMain = 6,
    kSlotOnRenderObject = 7,
    kSlotOnEnable = 8,
    kSlotOnDisable = 9,
    kSlotOnDisableInternal = 10,
    kSlotStart = 11,
    kSlotMain = 12,
    kSlotOnRenderImage = 13,
    kSlotOnDrawGizmos = 14,
    kSlotOnGUI = 15,
    kSlotOnValidate = 16,
    kSlotOnSerializeNetworkView = 17,
    kSlotOnNetworkInstantiate = 18,
    kSlotOnDestroy = 19,
    kSlotOnAudioFilterRead = 20,
    kSlotOnDidApplyAnimationProperties = 21,
    kSlotOnStateEnter = 22,
    kSlotOnStateMachineExit = 28,
    kFixedSlotCount = 29,
    kFirstMessageSlot = 29,
};

// Whether the class may be used, and why not.
enum ScriptType : std::int32_t
{
    kScriptTypeBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeScriptAsset = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6,
    kScriptTypeMissing = -7,
};

inline bool IsUsableScriptType(std::int32_t type)
{
    return type == kScriptTypeBehaviour || type == kScriptTypeScriptableObject ||
           type == kScriptTypeScriptAsset;
}
inline bool IsScriptAssetType(std::int32_t type)
{
    return type == kScriptTypeScriptableObject || type == kScriptTypeScriptAsset;
}
