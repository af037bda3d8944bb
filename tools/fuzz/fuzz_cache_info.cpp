// Feeds arbitrary bytes to the readers of the asset cache's "__info" files, the cache index
// and the entry index, as a file of the memory file system; an entry index that reads must
// write and read back the same (AssetCacheInfoFuzzInput.h). The seed corpus is
// tests/data/fuzz/cache_info.
#include "Runtime/Storage/Cache/AssetCacheInfoFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ReadAssetCacheInfoFuzzInput(data, size) == AssetCacheInfoFuzzResult::kRewriteDiffers)
        std::abort();
    return 0;
}
