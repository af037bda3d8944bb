// Feeds arbitrary bytes to the archive stream converter the way a download arrives: in chunks
// whose sizes the input picks (see ChunkedFuzzInput), on the caller's thread or to the
// converter's worker, into a verbatim copy or a re-encoding with the compression and chunk
// size the input picks. A conversion that finishes is opened and read back.

#include "Runtime/Storage/Archive/ArchiveFormat.h"
#include "Runtime/Storage/Archive/ArchiveStorageConverter.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/IArchiveStorageConverterListener.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "tools/fuzz/ChunkedFuzzInput.h"
#include "tools/fuzz/MemoryFileSystemFuzzScope.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr char kConverterFolder[] = "mem:/fuzz-converter";
constexpr char kConverterTarget[] = "mem:/fuzz-converter/__data";
// A converted archive is read back this far at most.
constexpr uint64_t kMaxReadBack = 1 << 20;

// Picks the target in OnHeaderRead as the bundle loader does: target bit 0 chooses LZ4 or
// no compression, bit 1 the loader's chunk size or a small one.
class FuzzTargetListener : public IArchiveStorageConverterListener
{
public:
    explicit FuzzTargetListener(uint8_t targetBits)
        : m_Type((targetBits & 1) != 0 ? 2 : 0), m_ChunkSize((targetBits & 2) != 0 ? 4096 : 0x20000)
    {
    }

    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        converter.GetArchiveSize();
        converter.EstimateOutputSize();
        return converter.Initialize(kConverterTarget, m_Type, m_ChunkSize);
    }
    bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        return converter.GetNodes() != nullptr;
    }

private:
    uint32_t m_Type;
    uint32_t m_ChunkSize;
};

void ReadBackConvertedArchive()
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    if (reader->ReadHeaderFromPath(kConverterTarget, 0) == kArchiveReadSuccess)
    {
        std::vector<uint8_t> buffer(65536);
        for (uint64_t position = 0; position < kMaxReadBack;)
        {
            uint64_t got = 0;
            if (!reader->Read(position, buffer.size(), buffer.data(), &got) || got == 0)
                break;
            position += got;
        }
        reader->CloseFile();
    }
    reader->Release();
}
} // namespace

// Answers whether the conversion finished.
bool ConvertFuzzInput(const uint8_t* data, size_t size)
{
    const ChunkedFuzzInput input(data, size);
    if (!input.IsValid())
        return false;
    const MemoryFileSystemFuzzScope scope;
    CreateDirectory(basic_string(kConverterFolder));
    bool finished = false;
    {
        FuzzTargetListener listener(input.TargetBits());
        ArchiveStorageConverter converter(&listener, input.Threaded());
        const bool fed = input.FeedAll(
            [&](const uint8_t* chunk, size_t count)
            {
                const bool taken = converter.Feed(chunk, count) >= 0;
                converter.GetProgress();
                return taken;
            });
        uint32_t checksum = 0;
        finished = fed && converter.Finish(&checksum);
    }
    if (finished)
        ReadBackConvertedArchive();
    DeletePathRecursive(basic_string(kConverterFolder));
    return finished;
}

#ifndef VELTA_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConvertFuzzInput(data, size);
    return 0;
}
#endif
