#pragma once

// What the player loop asks of the engine's clock: one frame step per frame (from the
// time-update slot) and, repeatedly, whether one more fixed step is owed. The time manager
// implements it; before the global managers are loaded there is no source, and frames run
// without fixed steps.
class PlayerLoopTimeSource
{
public:
    virtual ~PlayerLoopTimeSource() = default;

    virtual void StepFrameTime() = 0;
    // True when one more fixed step is current; false ends the fixed-update phase.
    virtual bool StepFixedTime() = 0;
};

// The source set with SetPlayerLoopTimeSource, else the time manager in its manager slot, else
// null.
PlayerLoopTimeSource* GetPlayerLoopTimeSource();
// Puts another source in the time manager's place (null returns to the time manager).
void SetPlayerLoopTimeSource(PlayerLoopTimeSource* source);
