#pragma once

#include "Runtime/Director/PlayableHandle.h"

#include <vector>

// One playable output bound to an Animator: the output, the port of its source it reads, and
// the playable that actually feeds it (the first animation playable at or below its source).
struct AnimatorOutputRecord
{
    PlayableOutputHandle output;
    int port = 0;
    PlayableHandle source;

    static void Init(AnimatorOutputRecord& record, PlayableOutput& output);
    // The output while its handle is still valid, else null.
    static PlayableOutput* Output(const AnimatorOutputRecord& record);
};

struct OutputWeightEntry
{
    float weight = 0.0f;
    PlayableHandle playable;
};

// The weighted playables of one output group; the animator's own controller playable comes first.
struct OutputGroup
{
    std::vector<OutputWeightEntry> entries;

    static void AddPlayable(OutputGroup& group, Playable& playable, float weight, const Playable* controllerPlayable);
};
