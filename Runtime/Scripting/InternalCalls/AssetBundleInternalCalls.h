#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of the script classes VeltaEngine.AssetBundle,
// VeltaEngine.AssetBundleCreateRequest and VeltaEngine.AssetBundleRequest. A null or destroyed bundle raises NullReferenceException;
// asset loads from a streamed-scene bundle raise InvalidOperationException. A failed load
// returns null, the loader having logged why. Main thread only.

// The whole load at once: the bundle's wrapper, or null. A non-zero CRC must match the data.
ScriptingObjectPtr AssetBundle_LoadFromFile(ScriptingObject* path, std::uint32_t crc, std::uint64_t offset);
// The first asset of that name whose class derives from the type, or null.
ScriptingObjectPtr AssetBundle_LoadAsset_Internal(ScriptingObject* self, ScriptingObject* name, ScriptingObject* type);
// The asset of that name and its sub-assets of the type ("" names every asset), as a new array.
ScriptingObjectPtr AssetBundle_LoadAssetWithSubAssets_Internal(ScriptingObject* self, ScriptingObject* name,
                                                               ScriptingObject* type);
void AssetBundle_Unload(ScriptingObject* self, bool unloadAllLoadedObjects);

// Integrates the preload queue until the load is done; then the bundle it produced, or null.
ScriptingObjectPtr AssetBundleCreateRequest_get_assetBundle(ScriptingObject* self);
void AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingObject* self);

// Wait for every queued load when the request is not done yet; then the first of the loaded
// objects, or all of them in load order, whose script class derives from the requested type.
ScriptingObjectPtr AssetBundleRequest_get_asset(ScriptingObject* self);
ScriptingObjectPtr AssetBundleRequest_get_allAssets(ScriptingObject* self);
