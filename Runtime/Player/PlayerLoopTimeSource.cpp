#include "Runtime/Player/PlayerLoopTimeSource.h"

#include "Runtime/Player/TimeManager.h"

namespace
{
PlayerLoopTimeSource* s_TimeSource = nullptr;
}

PlayerLoopTimeSource* GetPlayerLoopTimeSource()
{
    if (s_TimeSource != nullptr)
        return s_TimeSource;
    return GetTimeManagerInstance();
}

void SetPlayerLoopTimeSource(PlayerLoopTimeSource* source)
{
    s_TimeSource = source;
}
