#pragma once

namespace kinetra
{
// One clip evaluation's playback position, built by the clip playable.
struct ClipTimeInput
{
    float time = 0.0f;         // normalized: 1 is one clip length
    float previousTime = 0.0f; // normalized time of the previous evaluation
    float speed = 1.0f;        // negative plays backwards
    bool mirror = false;
    float cycleOffset = 0.0f;
    bool accumulateCycles = false;
    bool removeStartOffset = false;
};

struct ClipTime
{
    float time = 0.0f;       // seconds inside the clip's range
    float length = 0.0f;     // stop time - start time
    float cycles = 0.0f;     // whole loops completed (0 for a clip that does not loop)
    float normalized = 0.0f; // the position inside one loop, 0 to 1
};

// The clip time of normalizedTime. With timeIsNegative a looping time maps into (0, 1] of the
// cycle before its whole part. Sampling passes each time's own sign; event ranges pass the
// current time's sign for the previous time too, so that both stay on one side of the seam.
ClipTime ClipTimeFromNormalized(bool loop, bool timeIsNegative, float normalizedTime, float startTime,
                                float stopTime, float cycleOffset, float speed);
} // namespace kinetra
