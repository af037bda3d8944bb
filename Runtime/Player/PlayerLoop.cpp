#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/PlayerLoopTimeSource.h"

#include <cstdint>

PlayerLoopFunction PlayerLoopSlotTable[kPlayerLoopSlotCount] = {};

namespace
{
bool s_InPlayerLoop = false;
bool s_IsWorldPlayingThisFrame = false;
long s_FixedStepCount = 0;

constexpr std::uint8_t kPreUpdateSlots[] = {0,  1,  3,  2,  4,  5,  6,  7,  8,  9,  10, 11,
                                            12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                            24, 25, 26, 27, 28, 29, 30, 31, 32, 33};

constexpr std::uint8_t kFixedUpdateSlots[] = {34, 46, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};

constexpr std::uint8_t kUpdateAndRenderSlots[] = {
    47, 48, 49,  50, 55,  51, 52, 53, 54, 56,  57, 58, 59, 60,  61,  62,  63,  64,  65,  66, 67,
    68, 69, 74,  75, 108, 76, 70, 71, 72, 77,  78, 79, 80, 81,  82,  83,  84,  85,  86,  73, 87,
    88, 89, 109, 90, 91,  92, 93, 94, 95, 107, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106};

template <std::size_t Count>
void InvokeSlots(const std::uint8_t (&slots)[Count])
{
    for (std::uint8_t slot : slots)
        InvokePlayerLoopSlot(slot);
}

bool StepFixedTime()
{
    PlayerLoopTimeSource* time = GetPlayerLoopTimeSource();
    return time != nullptr && time->StepFixedTime();
}

// Clears the guard on every way out of the frame, exceptions included.
class PlayerLoopRecursionGuard
{
public:
    PlayerLoopRecursionGuard() { s_InPlayerLoop = true; }
    ~PlayerLoopRecursionGuard() { s_InPlayerLoop = false; }
    PlayerLoopRecursionGuard(const PlayerLoopRecursionGuard&) = delete;
    PlayerLoopRecursionGuard& operator=(const PlayerLoopRecursionGuard&) = delete;
};
} // namespace

void PlayerLoop()
{
    if (s_InPlayerLoop)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been "
                    "called recursively. Please contact Customer Support with a sample project so "
                    "that we can reproduce the problem and troubleshoot it.");
        return;
    }
    PlayerLoopRecursionGuard guard;
    s_IsWorldPlayingThisFrame = IsWorldPlaying();

    InvokeSlots(kPreUpdateSlots);
    // No cap of its own: the time manager bounds the steps by its maximum allowed step.
    while (StepFixedTime())
    {
        ++s_FixedStepCount;
        InvokeSlots(kFixedUpdateSlots);
    }
    InvokeSlots(kUpdateAndRenderSlots);
}

long PlayerLoopFixedStepCount()
{
    return s_FixedStepCount;
}

bool IsWorldPlayingThisFrame()
{
    return s_IsWorldPlayingThisFrame;
}
