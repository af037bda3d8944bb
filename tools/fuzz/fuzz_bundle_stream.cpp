// Feeds arbitrary bytes to a streamed asset bundle load the way a download arrives: in chunks
// whose sizes the input picks (see ChunkedFuzzInput), converted on the caller's thread or on
// the converter's worker into a folder of the memory file system, with the converted data LZ4
// compressed or not (target bit 0) and a CRC expected or not (target bit 1). A load that
// completes is integrated: its bundle object is read, every asset of its container loaded and
// the bundle unloaded again.

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Storage/Cache/CachingManager.h"
#include "tools/fuzz/BundleFuzzSupport.h"
#include "tools/fuzz/ChunkedFuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Answers whether a bundle was loaded.
bool LoadBundleFuzzInput(const uint8_t* data, size_t size)
{
    const ChunkedFuzzInput input(data, size);
    if (!input.IsValid())
        return false;
    const BundleFuzzScope scope;
    CachingManagerInstance().SetCompressionEnabled((input.TargetBits() & 1) == 0);
    auto* operation = new AssetBundleLoadFromStreamAsyncOperation(basic_string("fuzz"));
    operation->SetConvertOnThread(input.Threaded());
    if ((input.TargetBits() & 2) != 0)
        operation->SetExpectedCrc(0x5eed);
    const bool fed = input.FeedAll(
        [&](const uint8_t* chunk, size_t count)
        {
            const bool taken = operation->FeedData(chunk, count);
            operation->GetArchiveSize();
            operation->GetProgress();
            return taken;
        });
    bool loaded = false;
    if (fed && operation->Complete())
        loaded = IntegrateAndLoadAllAssets(*operation);
    else
        operation->Release(); // the reference that integration would have dropped
    operation->Release();
    return loaded;
}

#ifndef VELTA_FUZZ_REPLAY
// The asset cache that the loader asks for its compression setting lives under the
// application's data folder: keep it out of the user's.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/velta-fuzz-bundle-stream-XXXXXX";
    if (mkdtemp(folder) != nullptr)
        SetApplicationDataFolder(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadBundleFuzzInput(data, size);
    return 0;
}
#endif
