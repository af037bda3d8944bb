#include "Runtime/Storage/AssetBundles/AssetBundleClassRegistration.h"

#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManifest.h"

void RegisterAssetBundleClasses()
{
    RegisterAssetBundleClass();
    RegisterAssetBundleManifestClass();
}
