#pragma once

#include "ScriptApi/VeltaEngine/Networking/DownloadHandler.h"

namespace VeltaEngine
{
class AssetBundle;
}

namespace VeltaEngine::Networking
{
// Streams the response body into an asset-bundle loader as it arrives.
class DownloadHandlerAssetBundle : public DownloadHandler
{
    QUENIX_CLASS(DownloadHandlerAssetBundle, DownloadHandler);

public:
    // crc 0: no check.
    DownloadHandlerAssetBundle(const Quenix::String& url, std::uint32_t crc);

    // The bundle the download produced, null when none.
    Quenix::Ref<AssetBundle> get_assetBundle();

protected:
    // Raises NotSupportedException: the bytes went to the loader.
    Quenix::Array<std::uint8_t> GetData() override;

private:
    DownloadHandlerAssetBundle() = default;
};
} // namespace VeltaEngine::Networking
