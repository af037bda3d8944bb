// Reading a 64 MiB archive entry through the archive storage reader, against the same work done
// by hand: the LZ4 entry against reading each compressed block from the file and decoding it
// with liblz4 directly, the uncompressed entry against plain read calls on the file. Each ratio
// is the reader's time over the baseline's for the same bytes (target: at most 1.5). Both sides
// check every read's length; after its runs each side's bytes are compared with the entry (the
// reader's whole entry, the baseline's last read).

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr uint64_t kEntrySize = 64ull << 20;
constexpr uint64_t kChunkSize = 128 << 10;
constexpr uint64_t kReadSize = 1 << 20;

struct BenchArchive
{
    std::string path;
    uint64_t dataStart = 0;
    std::vector<ArchiveStorageBlock> blocks;
};

BenchArchive s_Lz4;
BenchArchive s_Raw;
std::vector<uint8_t> s_Entry;
std::vector<uint8_t> s_Destination(kReadSize);

bool LastReadHoldsEntryTail()
{
    return std::memcmp(s_Destination.data(), s_Entry.data() + kEntrySize - kReadSize, kReadSize) ==
           0;
}

// The whole entry, read through the reader once more, is the entry that was written.
bool ReaderGivesEntry(const BenchArchive& archive)
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    bool same = reader->ReadHeaderFromPath(archive.path.c_str(), 0) == kArchiveReadSuccess;
    for (uint64_t offset = 0; same && offset < kEntrySize; offset += kReadSize)
    {
        uint64_t got = 0;
        same = reader->Read(offset, kReadSize, s_Destination.data(), &got) && got == kReadSize &&
               std::memcmp(s_Destination.data(), s_Entry.data() + offset, kReadSize) == 0;
    }
    reader->CloseFile();
    reader->Release();
    return same;
}

// Text-like bytes that LZ4 shrinks to roughly a third.
std::vector<uint8_t> EntryBytes()
{
    std::vector<uint8_t> bytes(kEntrySize);
    uint32_t state = 12345;
    for (uint64_t i = 0; i < bytes.size(); ++i)
    {
        if (i % 16 == 0)
            state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>('a' + ((state >> (i % 16)) & 7));
    }
    return bytes;
}

BenchArchive WriteArchive(const std::string& path, uint32_t compression,
                          const std::vector<uint8_t>& entry)
{
    ArchiveWriter writer;
    if (!writer.Initialize(path.c_str()) || !writer.BeginBlock(false, compression, 5, kChunkSize) ||
        !writer.AddData(entry.data(), entry.size()) ||
        !writer.AddNode("CAB-bench", 4, 0, entry.size()) || !writer.Finalize(nullptr))
    {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        std::exit(1);
    }
    BenchArchive archive;
    archive.path = path;
    archive.dataStart = writer.GetHeader().VeltaFsHeaderSize();
    for (const ArchiveStorageBlock& block : writer.GetBlockInfo().m_Blocks)
        archive.blocks.push_back(block);
    return archive;
}

void ReadThroughReader(benchmark::State& state, const BenchArchive& archive)
{
    for (auto _ : state)
    {
        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        if (reader->ReadHeaderFromPath(archive.path.c_str(), 0) != kArchiveReadSuccess)
        {
            state.SkipWithError("archive did not open");
            reader->Release();
            return;
        }
        for (uint64_t offset = 0; offset < kEntrySize; offset += kReadSize)
        {
            uint64_t got = 0;
            if (!reader->Read(offset, kReadSize, s_Destination.data(), &got) || got != kReadSize)
                state.SkipWithError("short read");
            benchmark::DoNotOptimize(s_Destination.data());
        }
        reader->CloseFile();
        reader->Release();
    }
    if (!ReaderGivesEntry(archive))
        state.SkipWithError("the reader gave other bytes");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kEntrySize));
}

void BM_ReaderLz4Entry(benchmark::State& state)
{
    ReadThroughReader(state, s_Lz4);
}

void BM_ReaderRawEntry(benchmark::State& state)
{
    ReadThroughReader(state, s_Raw);
}

// Every compressed block read with read() and decoded with liblz4 into a block buffer, then the
// bytes copied out in the same 1 MiB reads as above.
void BM_DirectLz4Blocks(benchmark::State& state)
{
    std::vector<uint8_t> compressed(LZ4_compressBound(kChunkSize));
    std::vector<uint8_t> block(kChunkSize);
    for (auto _ : state)
    {
        const int file = open(s_Lz4.path.c_str(), O_RDONLY);
        lseek(file, static_cast<off_t>(s_Lz4.dataStart), SEEK_SET);
        uint64_t copied = 0;
        for (const ArchiveStorageBlock& entry : s_Lz4.blocks)
        {
            if (read(file, compressed.data(), entry.m_CompressedSize) !=
                static_cast<ssize_t>(entry.m_CompressedSize))
                state.SkipWithError("short read");
            const uint8_t* bytes = compressed.data();
            if (entry.m_CompressedSize != entry.m_UncompressedSize)
            {
                if (LZ4_decompress_safe(reinterpret_cast<const char*>(compressed.data()),
                                        reinterpret_cast<char*>(block.data()),
                                        static_cast<int>(entry.m_CompressedSize),
                                        static_cast<int>(block.size())) !=
                    static_cast<int>(entry.m_UncompressedSize))
                    state.SkipWithError("a block did not decode");
                bytes = block.data();
            }
            std::memcpy(s_Destination.data() + copied % kReadSize, bytes, entry.m_UncompressedSize);
            copied += entry.m_UncompressedSize;
            benchmark::DoNotOptimize(s_Destination.data());
        }
        close(file);
        if (copied != kEntrySize)
            state.SkipWithError("the blocks hold another length");
    }
    if (!LastReadHoldsEntryTail())
        state.SkipWithError("the blocks gave other bytes");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kEntrySize));
}

void BM_PlainReadCalls(benchmark::State& state)
{
    for (auto _ : state)
    {
        const int file = open(s_Raw.path.c_str(), O_RDONLY);
        lseek(file, static_cast<off_t>(s_Raw.dataStart), SEEK_SET);
        for (uint64_t offset = 0; offset < kEntrySize; offset += kReadSize)
        {
            if (read(file, s_Destination.data(), kReadSize) != static_cast<ssize_t>(kReadSize))
                state.SkipWithError("short read");
            benchmark::DoNotOptimize(s_Destination.data());
        }
        close(file);
    }
    if (!LastReadHoldsEntryTail())
        state.SkipWithError("read() gave other bytes");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kEntrySize));
}

} // namespace

int main(int argc, char** argv)
{
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    FileSystemRegistry::Create();
    char folder[] = "/tmp/velta-bench-archive-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    s_Entry = EntryBytes();
    s_Lz4 = WriteArchive(std::string(folder) + "/lz4.archive", 2, s_Entry);
    s_Raw = WriteArchive(std::string(folder) + "/raw.archive", 0, s_Entry);

    benchmark::RegisterBenchmark("BM_ReaderLz4Entry", BM_ReaderLz4Entry)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DirectLz4Blocks", BM_DirectLz4Blocks)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReaderRawEntry", BM_ReaderRawEntry)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainReadCalls", BM_PlainReadCalls)
        ->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    if (ran)
    {
        reporter.CheckAtMost("ratio_vs_lz4_direct (LZ4 entry, reader time / liblz4 time)",
                             reporter.Ratio("BM_ReaderLz4Entry", "BM_DirectLz4Blocks"), 1.5);
        reporter.CheckAtMost("ratio_vs_read (uncompressed entry, reader time / read() time)",
                             reporter.Ratio("BM_ReaderRawEntry", "BM_PlainReadCalls"), 1.5);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return ran ? reporter.ExitCode() : 1;
}
