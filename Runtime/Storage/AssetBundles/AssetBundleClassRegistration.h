#pragma once

// Enters the asset-bundle classes in the type registry: "AssetBundle" (142) and
// "AssetBundleManifest" (290), both based on NamedObject. Runs with the module class
// registration, before the runtime type indices are assigned. Generated from the class list in
// Runtime/Storage/CMakeLists.txt.
void RegisterAssetBundleClasses();
