#pragma once

class PlayerCommandLine;

// The engine's clock for a run: with a simulated frame time it advances by exactly that time
// per frame (AdvancePlayerFrameClock after each frame); without, the engine follows the real
// clock. Call UsePlayerFrameClock before the first scene loads so that the clocks start from
// the same origin.
void UsePlayerFrameClock(const PlayerCommandLine& commandLine);
void AdvancePlayerFrameClock();
