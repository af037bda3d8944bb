#include "Runtime/Scripting/InternalCalls/AssetBundleInternalCalls.h"

#include "Runtime/Scripting/InternalCalls/AsyncOperationInternalCalls.h"

#include "Platform/Quenix/Reflection.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"

#include <vector>

namespace
{
AssetBundle& UnwrapBundleSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<AssetBundle>())
        ThrowNullReferenceException();
    return static_cast<AssetBundle&>(*native);
}

// The bundle assets are loaded from: never a streamed-scene bundle.
AssetBundle& UnwrapAssetSource(ScriptingObject* self)
{
    AssetBundle& bundle = UnwrapBundleSelf(self);
    if (bundle.IsStreamedSceneAssetBundle())
        RaiseInvalidOperationException("This method cannot be used on a streamed scene AssetBundle.");
    return bundle;
}

const TypeRecord* NativeTypeOf(ScriptingObject* type)
{
    const ScriptingClass* scriptClass = Quenix::ClassFromType(type);
    return scriptClass != nullptr ? FindNativeTypeForScriptClass(scriptClass) : nullptr;
}

ScriptingObjectPtr WrapperOfInstanceId(std::int32_t instanceId)
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(InstanceIdToObject(instanceId)));
}

AssetBundleLoadFromAsyncOperation& UnwrapCreateRequest(ScriptingObject* self)
{
    return static_cast<AssetBundleLoadFromAsyncOperation&>(UnwrapAsyncOperation(self));
}

std::vector<ScriptingObject*> LoadedAssetsOfRequest(ScriptingObject* self, bool firstOnly)
{
    auto& operation = static_cast<AssetBundleLoadAssetOperation&>(UnwrapAsyncOperation(self));
    if (!operation.IsDone())
        PreloadManagerInstance().WaitForAllOperations();
    const auto* requested = static_cast<const ScriptingClass*>(operation.RequestedType());
    std::vector<ScriptingObject*> assets;
    for (const std::int32_t instanceId : operation.LoadedInstanceIds())
    {
        ScriptingObject* wrapper = GetOrCreateManagedWrapper(InstanceIdToObject(instanceId));
        if (wrapper == nullptr || requested == nullptr ||
            !ScriptingClassIsSubclassOf(ScriptingClassOfObject(wrapper), requested))
            continue;
        assets.push_back(wrapper);
        if (firstOnly)
            break;
    }
    return assets;
}
} // namespace

ScriptingObjectPtr AssetBundle_LoadFromFile(ScriptingObject* path, std::uint32_t crc, std::uint64_t offset)
{
    const basic_string file = ScriptingStringTobasic_string(path);
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(file);
    operation->SetPath(file);
    operation->SetExpectedCrc(crc);
    operation->SetOffset(offset);
    operation->Execute();
    const std::int32_t bundle = operation->GetBundleInstanceId();
    operation->Release();
    return WrapperOfInstanceId(bundle);
}

ScriptingObjectPtr AssetBundle_LoadAsset_Internal(ScriptingObject* self, ScriptingObject* name, ScriptingObject* type)
{
    AssetBundle& bundle = UnwrapAssetSource(self);
    const basic_string assetName = ScriptingStringTobasic_string(name);
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(bundle.LoadNamedAsset(assetName.c_str(), NativeTypeOf(type))));
}

ScriptingObjectPtr AssetBundle_LoadAssetWithSubAssets_Internal(ScriptingObject* self, ScriptingObject* name,
                                                               ScriptingObject* type)
{
    AssetBundle& bundle = UnwrapAssetSource(self);
    const basic_string assetName = ScriptingStringTobasic_string(name);
    std::vector<Object*> loaded;
    bundle.LoadAssetWithSubAssets(assetName.c_str(), NativeTypeOf(type), loaded);
    std::vector<ScriptingObject*> wrappers;
    for (Object* object : loaded)
    {
        if (ScriptingObject* wrapper = GetOrCreateManagedWrapper(object))
            wrappers.push_back(wrapper);
    }
    return ScriptingArrayFromObjects(wrappers.data(), static_cast<std::int32_t>(wrappers.size()),
                                     GetCoreScriptingClasses().object);
}

void AssetBundle_Unload(ScriptingObject* self, bool unloadAllLoadedObjects)
{
    UnloadAssetBundle(&UnwrapBundleSelf(self), unloadAllLoadedObjects);
}

ScriptingObjectPtr AssetBundleCreateRequest_get_assetBundle(ScriptingObject* self)
{
    AssetBundleLoadFromAsyncOperation& operation = UnwrapCreateRequest(self);
    while (!operation.IsDone())
        PreloadManagerInstance().ProcessQueue();
    return WrapperOfInstanceId(operation.GetBundleInstanceId());
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingObject* self)
{
    UnwrapCreateRequest(self).DisableCompatibilityChecks();
}

ScriptingObjectPtr AssetBundleRequest_get_asset(ScriptingObject* self)
{
    const std::vector<ScriptingObject*> assets = LoadedAssetsOfRequest(self, true);
    return ScriptingObjectPtr(assets.empty() ? nullptr : assets.front());
}

ScriptingObjectPtr AssetBundleRequest_get_allAssets(ScriptingObject* self)
{
    std::vector<ScriptingObject*> assets = LoadedAssetsOfRequest(self, false);
    return ScriptingArrayFromObjects(assets.data(), static_cast<std::int32_t>(assets.size()),
                                     GetCoreScriptingClasses().object);
}
