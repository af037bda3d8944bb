#pragma once

#include <cstdint>
#include <vector>

// Destroys the scene objects of the level being replaced: every game object that is neither
// persistent nor kept at shutdown, roots first so that each hierarchy goes with its root, then
// whatever is left of the rest. The scene manager then forgets the unloaded scenes. Main
// thread.
void UnloadPreviousLevelObjects();

// The instance ids of every game object that is neither persistent (object flag bit 20) nor
// kept (object flag bit 15).
void CollectLevelGameObjectIds(std::vector<std::int32_t>& out);
