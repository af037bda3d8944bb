#include "ScriptApi/VeltaEngine/AssetBundleCreateRequest.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/AssetBundle.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
Quenix::Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    Quenix::Ref<Quenix::Object> bundle =
        InternalCall<"VeltaEngine.AssetBundleCreateRequest::get_assetBundle()",
                     Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this);
    return Quenix::Ref<AssetBundle>(static_cast<AssetBundle*>(bundle.Get()));
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    InternalCall<"VeltaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()", void(Quenix::Object*)>::Invoke(
        this);
}

const Quenix::ClassInfo& AssetBundleCreateRequest::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<AssetBundleCreateRequest>("VeltaEngine", "AssetBundleCreateRequest");
    return info;
}
} // namespace VeltaEngine
