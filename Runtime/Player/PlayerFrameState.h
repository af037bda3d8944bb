#pragma once

#include <cstdint>

// The frame flags that the player loop's slot bodies and the platform entry points test, and
// the frame rate the scripts asked for. One global record; main thread only.
struct PlayerFrameState
{
    // A present is owed even if the device would not start a new frame.
    bool presentRequested = true;
    // A frame was rendered and not yet presented.
    bool frameOpen = true;
    // Rendering steps run; set before each frame to the inverse of the batch argument.
    bool renderingEnabled = true;
    // -1 when the scripts set none.
    std::int32_t targetFrameRate = -1;
};

PlayerFrameState& GetPlayerFrameState();
