#pragma once

#include "Runtime/Director/PlayableHandle.h"

// The check the playable calls from script code make of the handle they are given, in this
// order: a handle of version 0 (a default one, never made by a Create call) raises
// ArgumentException; a handle with a node that is no longer its version's raises
// InvalidOperationException; a handle without a node raises ArgumentNullException. Otherwise
// the handle's live playable.
Playable& CheckPlayableHandle(const PlayableHandle* handle);

// The checked handle's playable when it is of kind T, else null (the node is another kind).
template <class T>
T* CheckedPlayableOf(const PlayableHandle* handle)
{
    return dynamic_cast<T*>(&CheckPlayableHandle(handle));
}
