#pragma once

// What the fuzz targets that load asset bundles share: the object model with the bundle
// classes, a file-system registry with the memory file system for the span of one input, and
// the integration of an opened bundle with the load of all its assets.

#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleClassRegistration.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Storage/PersistentManager.h"
#include "tools/fuzz/MemoryFileSystemFuzzScope.h"

#include <vector>

// The object model with the bundle classes, started again when something else (a test run
// in the same process) left it without them.
inline void EnsureBundleClasses()
{
    if (GetTypeRegistry() != nullptr && FindTypeByName("AssetBundle") == &AssetBundle::s_TypeRecord)
        return;
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterAssetBundleClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
}

// What a bundle load needs for one input; every file and id of it is forgotten afterwards.
class BundleFuzzScope
{
public:
    BundleFuzzScope() { EnsureBundleClasses(); }
    ~BundleFuzzScope() { DestroyPersistentManager(); }
    BundleFuzzScope(const BundleFuzzScope&) = delete;
    BundleFuzzScope& operator=(const BundleFuzzScope&) = delete;

private:
    MemoryFileSystemFuzzScope m_FileSystem;
};

// Integrates an operation whose archive is open (which drops the operation's construction
// reference), loads every asset of the bundle it made and unloads the bundle again. Answers
// whether a bundle was made.
inline bool IntegrateAndLoadAllAssets(AssetBundleLoadFromAsyncOperation& operation)
{
    operation.Integrate();
    Object* object = InstanceIdToObject(operation.GetBundleInstanceId());
    if (object == nullptr || !object->Is<AssetBundle>())
        return false;
    auto* bundle = static_cast<AssetBundle*>(object);
    std::vector<Object*> assets;
    bundle->LoadAssetWithSubAssets("", &Object::s_TypeRecord, assets);
    UnloadAssetBundle(bundle, true);
    return true;
}
