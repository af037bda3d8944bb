#pragma once

#include "Platform/Quenix/Array.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"

namespace VeltaEngine
{
class Object;

// The load of assets from a bundle as an asynchronous operation.
class AssetBundleRequest : public AsyncOperation
{
    QUENIX_CLASS(AssetBundleRequest, AsyncOperation);

public:
    AssetBundleRequest() = default;
    // Both finish every queued load first when the request is still running. The first loaded
    // asset of the requested type, or null; every one of them.
    Quenix::Ref<VeltaEngine::Object> get_asset();
    Quenix::Array<Quenix::Ref<VeltaEngine::Object>> get_allAssets();
};
} // namespace VeltaEngine
