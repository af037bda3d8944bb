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

// Destroys the game objects among the ids that are still alive and roots of their hierarchies,
// each with its hierarchy. Destroying one hierarchy may already have taken others with it, and
// the batch-delete thread frees them at any moment, so each id is looked up again.
void DestroyLiveRootGameObjects(const std::vector<std::int32_t>& ids);

// Destroys the objects among the ids that are still alive, looked up again as above.
void DestroyLiveObjects(const std::vector<std::int32_t>& ids);
