#include "ScriptApi/VeltaEngine/AssetBundle.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;
using Quenix::Ref;

Ref<AssetBundle> AssetBundle::LoadFromFile(const Quenix::String& path, std::uint32_t crc, std::uint64_t offset)
{
    Ref<Quenix::Object> bundle =
        InternalCall<"VeltaEngine.AssetBundle::LoadFromFile(System.String,System.UInt32,System.UInt64)",
                     Ref<Quenix::Object>(Quenix::Object*, std::uint32_t, std::uint64_t)>::Invoke(path.Get(), crc,
                                                                                               offset);
    return Ref<AssetBundle>(static_cast<AssetBundle*>(bundle.Get()));
}

Ref<AssetBundle> AssetBundle::LoadFromFilePath(const Quenix::String& path)
{
    return LoadFromFile(path, 0, 0);
}

Ref<Object> AssetBundle::LoadAssetOfType(const Quenix::String& name, Quenix::Object* type)
{
    if (name.IsNull())
        Quenix::Throw<System::ArgumentNullException>("name"_qs, "The input asset name cannot be null."_qs);
    if (name.Length() == 0)
        Quenix::Throw<System::ArgumentException>("The input asset name cannot be empty."_qs);
    if (type == nullptr)
        Quenix::Throw<System::ArgumentNullException>("type"_qs, "The input type cannot be null."_qs);
    return LoadAsset_Internal(name, type);
}

Quenix::Array<Ref<Object>> AssetBundle::LoadAllAssetsOfType(Quenix::Object* type)
{
    if (type == nullptr)
        Quenix::Throw<System::ArgumentNullException>("type"_qs, "The input type cannot be null."_qs);
    // The empty name stands for every asset of the bundle.
    return LoadAssetWithSubAssets_Internal(""_qs, type);
}

Ref<Object> AssetBundle::LoadAsset_Internal(const Quenix::String& name, Quenix::Object* type)
{
    Ref<Quenix::Object> asset =
        InternalCall<"VeltaEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)",
                     Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get(),
                                                                                                   type);
    return Ref<Object>(static_cast<Object*>(asset.Get()));
}

Quenix::Array<Ref<Object>> AssetBundle::LoadAssetWithSubAssets_Internal(const Quenix::String& name,
                                                                        Quenix::Object* type)
{
    return AsObjectArray(
        InternalCall<"VeltaEngine.AssetBundle::LoadAssetWithSubAssets_Internal(System.String,System.Type)",
                     Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get(),
                                                                                                   type));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    InternalCall<"VeltaEngine.AssetBundle::Unload(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(
        this, unloadAllLoadedObjects);
}

const Quenix::ClassInfo& AssetBundle::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<AssetBundle>("VeltaEngine", "AssetBundle");
    return info;
}
} // namespace VeltaEngine
