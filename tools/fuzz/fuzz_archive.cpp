// Feeds arbitrary bytes to the archive reader as an archive held in memory: the header, the
// block table and the directory are parsed, then every node and the start of the logical
// stream are read in pieces. An archive that opens is then loaded as an asset bundle from a
// file of the memory file system: mounted, its serialized files opened, its bundle object read,
// every asset of its container loaded, and the bundle unloaded again.

#include "Runtime/Storage/Archive/ArchiveFormat.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/MemoryArchiveInput.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "tools/fuzz/BundleFuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Reads are capped so that a stream that claims gigabytes costs a bounded amount of time.
constexpr uint64_t kMaxBytesPerRange = 1 << 20;
constexpr uint64_t kPieceSize = 40000;
constexpr char kBundleFolder[] = "mem:/fuzz";
constexpr char kBundlePath[] = "mem:/fuzz/input.bundle";

void ReadRange(ArchiveStorageReader& reader, uint64_t offset, uint64_t size,
               std::vector<uint8_t>& buffer)
{
    const uint64_t end = offset + std::min(size, kMaxBytesPerRange);
    for (uint64_t position = offset; position < end && position >= offset;)
    {
        const uint64_t count = std::min(kPieceSize, end - position);
        uint64_t got = 0;
        if (!reader.Read(position, count, buffer.data(), &got) || got == 0)
            return;
        position += got;
    }
}

bool WriteMemoryFile(const uint8_t* data, size_t size)
{
    CreateDirectory(basic_string(kBundleFolder));
    FileAccessor file;
    if (!file.Open(kBundlePath, kFileOpenWrite, 0))
        return false;
    uint64_t written = 0;
    const bool ok = file.Write(size, data, &written) && written == size;
    file.Close();
    return ok;
}

void LoadAsBundle(const uint8_t* data, size_t size)
{
    const BundleFuzzScope scope;
    if (WriteMemoryFile(data, size))
    {
        auto* operation = new AssetBundleLoadFromAsyncOperation("fuzz");
        if (operation->OpenArchive(kBundlePath, 0) != kAssetBundleOpened)
            operation->Release(); // the reference that integration would have dropped
        else
            IntegrateAndLoadAllAssets(*operation);
        operation->Release();
    }
    DeletePathRecursive(basic_string(kBundleFolder));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryArchiveInput probe(data, size);
    IsArchiveFile(probe);

    bool opened = false;
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    if (reader->ReadHeader(std::make_unique<MemoryArchiveInput>(data, size, "fuzz"), 0) ==
        kArchiveReadSuccess)
    {
        opened = true;
        std::vector<uint8_t> buffer(kPieceSize);
        ReadRange(*reader, 0, kMaxBytesPerRange, buffer);
        const auto& nodes = reader->GetNodes();
        for (size_t i = 0; i < nodes.size() && i < 64; ++i)
            ReadRange(*reader, nodes[i].m_Offset, nodes[i].m_Size, buffer);
        reader->CloseFile();
    }
    reader->Release();
    if (opened)
        LoadAsBundle(data, size);
    return 0;
}
