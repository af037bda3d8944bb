#pragma once

#include "ScriptApi/VeltaEngine/AsyncOperation.h"

namespace VeltaEngine
{
class AssetBundle;

// The load of an asset bundle as an asynchronous operation.
class AssetBundleCreateRequest : public AsyncOperation
{
    QUENIX_CLASS(AssetBundleCreateRequest, AsyncOperation);

public:
    AssetBundleCreateRequest() = default;
    // Finishes the load first when it is still running; null when it produced no bundle.
    Quenix::Ref<AssetBundle> get_assetBundle();
    void DisableCompatibilityChecks();
};
} // namespace VeltaEngine
