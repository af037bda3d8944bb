#include "Runtime/Director/DirectorManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"


namespace
{
// The Director's places in the player loop, in loop order.
enum DirectorSlot
{
    kDirectorFrameTimeSlot = 30,  // before the fixed-update loop
    kDirectorFixedTimeSlot = 35,  // each fixed step, before the script FixedUpdate
    kDirectorPhase0Slot = 38,     // right after FixedUpdate, before the physics step
    kDirectorPhase1Slot = 43,     // after the 2D physics step, before the delayed calls
    kDirectorPhase2Slot = 57,     // right after the script Update
    kDirectorPhase3Slot = 60,     // before the legacy animation update
    kDirectorPhase4Slot = 62,     // right after the legacy animation update
    kDirectorPhase5Slot = 74,     // after the script LateUpdate
    kDirectorIdleSlot = 108,      // after phase 5 and its delayed calls
    kDirectorPhase6Slot = 86,     // late in the frame, before rendering
};

void FrameTimeSlot()
{
    const TimeManager* time = GetTimeManagerInstance();
    GetDirectorManager().UpdateFrameTime(time != nullptr ? time->GetDeltaTime() : 0.0f,
                                         time != nullptr ? time->GetUnscaledDeltaTime() : 0.0f);
}

void FixedTimeSlot()
{
    const TimeManager* time = GetTimeManagerInstance();
    GetDirectorManager().UpdateFixedTime(time != nullptr ? time->GetFixedDeltaTime() : 0.0f,
                                         time != nullptr ? time->GetUnscaledDeltaTime() : 0.0f);
}

template <int Phase>
void PhaseSlot()
{
    if (IsWorldPlayingThisFrame())
        GetDirectorManager().RunUpdatePhase(Phase);
}

void Phase5Slot()
{
    DirectorManager& manager = GetDirectorManager();
    if (IsWorldPlayingThisFrame())
        manager.RunUpdatePhase(5);
    manager.FlushPlayingGraphs();
    manager.ProcessGraphOperations();
}

void IdleSlot()
{
    if (!IsWorldPlayingThisFrame())
        GetDirectorManager().ProcessGraphOperations();
}

void Phase6Slot()
{
    if (!GetPlayerFrameState().renderingEnabled)
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || !device->IsDeviceUsable())
        return;
    GetDirectorManager().RunUpdatePhase(6);
}

struct SlotEntry
{
    int slot;
    PlayerLoopFunction function;
};

constexpr SlotEntry kDirectorSlots[] = {
    {kDirectorFrameTimeSlot, &FrameTimeSlot}, {kDirectorFixedTimeSlot, &FixedTimeSlot},
    {kDirectorPhase0Slot, &PhaseSlot<0>},     {kDirectorPhase1Slot, &PhaseSlot<1>},
    {kDirectorPhase2Slot, &PhaseSlot<2>},     {kDirectorPhase3Slot, &PhaseSlot<3>},
    {kDirectorPhase4Slot, &PhaseSlot<4>},     {kDirectorPhase5Slot, &Phase5Slot},
    {kDirectorIdleSlot, &IdleSlot},           {kDirectorPhase6Slot, &Phase6Slot},
};
} // namespace

void InitializeDirectorManager()
{
    GetDirectorManager();
    for (const SlotEntry& entry : kDirectorSlots)
        PlayerLoopSlotTable[entry.slot] = entry.function;
}

void CleanupDirectorManager()
{
    for (const SlotEntry& entry : kDirectorSlots)
    {
        if (PlayerLoopSlotTable[entry.slot] == entry.function)
            PlayerLoopSlotTable[entry.slot] = nullptr;
    }
    DestroyDirectorManagerInstance();
}
