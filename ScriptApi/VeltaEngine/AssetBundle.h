#pragma once

#include "ScriptApi/VeltaEngine/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// A loaded archive of assets (or of streamed scenes), opened from a file.
class AssetBundle : public Object
{
    QUENIX_CLASS(AssetBundle, Object);

public:
    AssetBundle() = default;

    // Null when the load failed (the engine logs why); a non-zero CRC must match the data.
    static Quenix::Ref<AssetBundle> LoadFromFile(const Quenix::String& path, std::uint32_t crc, std::uint64_t offset);
    static Quenix::Ref<AssetBundle> LoadFromFilePath(const Quenix::String& path);

    // The first asset of that name and type; null when there is none.
    Quenix::Ref<Object> LoadAssetOfType(const Quenix::String& name, Quenix::Object* type);
    // Every asset of the type.
    Quenix::Array<Quenix::Ref<Object>> LoadAllAssetsOfType(Quenix::Object* type);
    Quenix::Ref<Object> LoadAsset_Internal(const Quenix::String& name, Quenix::Object* type);
    Quenix::Array<Quenix::Ref<Object>> LoadAssetWithSubAssets_Internal(const Quenix::String& name,
                                                                       Quenix::Object* type);
    void Unload(bool unloadAllLoadedObjects);
};
} // namespace VeltaEngine
