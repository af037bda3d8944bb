#include "ScriptApi/VeltaEngine/AssetBundleRequest.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
Quenix::Ref<VeltaEngine::Object> AssetBundleRequest::get_asset()
{
    Quenix::Ref<Quenix::Object> asset =
        InternalCall<"VeltaEngine.AssetBundleRequest::get_asset()", Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(
            this);
    return Quenix::Ref<VeltaEngine::Object>(static_cast<VeltaEngine::Object*>(asset.Get()));
}

Quenix::Array<Quenix::Ref<VeltaEngine::Object>> AssetBundleRequest::get_allAssets()
{
    return AsObjectArray(
        InternalCall<"VeltaEngine.AssetBundleRequest::get_allAssets()", Quenix::Ref<Quenix::Object>(Quenix::Object*)>::
            Invoke(this));
}

const Quenix::ClassInfo& AssetBundleRequest::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<AssetBundleRequest>("VeltaEngine", "AssetBundleRequest");
    return info;
}
} // namespace VeltaEngine
