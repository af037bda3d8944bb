#pragma once

class AssetBundle;

// Unregisters the bundle and, when it still holds its archive: optionally destroys every loaded
// object of the archive's serialized files, forgets their instance ids, destroys the bundle
// object, closes the files, unmounts and releases the archive and gives back its data folder (a
// cache folder to the cache, any other folder is deleted). Without an archive it logs that the
// bundle was unloaded already.
void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllLoadedObjects);
