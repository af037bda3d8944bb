#include "Runtime/Player/PlayerLoopTimeSource.h"

namespace
{
PlayerLoopTimeSource* s_TimeSource = nullptr;
}

PlayerLoopTimeSource* GetPlayerLoopTimeSource()
{
    return s_TimeSource;
}

void SetPlayerLoopTimeSource(PlayerLoopTimeSource* source)
{
    s_TimeSource = source;
}
