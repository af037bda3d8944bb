#include "Runtime/Player/PlayerFrameState.h"

namespace
{
PlayerFrameState s_PlayerFrameState;
}

PlayerFrameState& GetPlayerFrameState()
{
    return s_PlayerFrameState;
}
