#pragma once

// Finds every loaded object that nothing reachable refers to and deletes it. Roots are the
// scene's components, objects flagged not to be unloaded, the global managers and whatever
// the modules mark through the unused-asset callbacks; asset-bundle objects are never
// unloaded here. Main thread.
void UnloadUnusedAssets(bool includeManagedRefs);
