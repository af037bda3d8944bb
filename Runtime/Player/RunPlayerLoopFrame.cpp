#include "Runtime/Player/RunPlayerLoopFrame.h"

#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"

bool RunPlayerLoopFrame(bool batch)
{
    SetBatchMode(batch);
    GetPlayerFrameState().renderingEnabled = !batch;
    PlayerLoop();
    const InputManager* input = GetInputManagerInstance();
    return input != nullptr && (input->ShouldQuit() || input->ShouldStop());
}
