#include "Runtime/Storage/AssetBundles/AssetBundleLoadAssetOperation.h"

#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"

AssetBundleLoadAssetOperation::AssetBundleLoadAssetOperation(std::int32_t bundleInstanceId,
                                                             const char* assetName,
                                                             const TypeRecord* nativeType,
                                                             const void* requestedType)
    : m_Bundle(bundleInstanceId), m_AssetName(assetName != nullptr ? assetName : ""),
      m_NativeType(nativeType), m_RequestedType(requestedType)
{
}

void AssetBundleLoadAssetOperation::IntegrateMainThread()
{
    Object* object = InstanceIdToObject(m_Bundle);
    if (object == nullptr || !object->Is<AssetBundle>())
        return;
    std::vector<Object*> loaded;
    static_cast<AssetBundle*>(object)->LoadAssetWithSubAssets(m_AssetName.c_str(), m_NativeType,
                                                              loaded);
    for (Object* asset : loaded)
        if (asset != nullptr)
            m_Loaded.push_back(asset->GetInstanceID());
    SetProgress(1.0f);
}
