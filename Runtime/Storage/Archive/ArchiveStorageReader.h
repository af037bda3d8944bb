#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Storage/Archive/ArchiveBlockInfo.h"
#include "Runtime/Storage/Archive/ArchiveStorageHeader.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/Compression/ArchiveCompression.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ArchiveInput;
class FileEntry;
class IDecompressor;
struct ArchiveBlockCacheEntry;

// Opens one archive and serves reads of its logical, uncompressed byte stream at any offset.
// Blocks are decoded on demand into a cache of decoded windows that every thread reading this
// archive shares. Reference counted: created with one reference, the last Release destroys it.
class ArchiveStorageReader : public ThreadSharedObject
{
public:
    // Windows of streamed blocks, and the pieces of compressed input fed to their decoder.
    static constexpr uint32_t kStreamWindowSize = 65536;

    static ArchiveStorageReader* Create();

    // Reads header, block table and directory of the archive that begins at startOffset of the
    // input, which the reader takes over. 0 success, 1 the input ended early or a read failed,
    // -1 not a supported archive. On success the input stays open (the caller closes it with
    // CloseFile); on failure nothing is kept.
    int ReadHeader(std::unique_ptr<ArchiveInput> input, uint64_t startOffset);
    // The same for the archive in the file of the entry, read through the file-system layer.
    int ReadHeader(const FileEntry& entry, uint64_t startOffset);
    // The same with the entry made from a path.
    int ReadHeaderFromPath(const char* path, uint64_t startOffset);

    // Counted opening of the input.
    bool OpenFile();
    void CloseFile();

    // Copies up to size bytes of the logical stream at offset. False when there are no blocks,
    // the offset is at or past the end, or a block could not be read. A read that passes the end
    // of the stream copies the bytes up to the end.
    bool Read(uint64_t offset, uint64_t size, void* destination, uint64_t* bytesRead);

    bool HasStreamedCompressedBlocks() const;

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveBlockInfo& GetBlockInfo() const { return m_BlockInfo; }
    const dynamic_array<ArchiveStorageNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<uint64_t>& GetUncompressedStarts() const { return m_UncompressedStarts; }
    const dynamic_array<uint64_t>& GetCompressedStarts() const { return m_CompressedStarts; }
    bool IsDirectoryLoaded() const { return m_DirectoryLoaded.load(); }
    uint32_t GetSuggestedBufferSize() const { return m_SuggestedBufferSize; }
    uint64_t GetDataStart() const { return m_DataStart; }
    uint64_t GetBytesRead() const { return m_BytesRead; }
    const basic_string& GetPrefix() const { return m_Prefix; }
    void SetPrefix(const basic_string& prefix) { m_Prefix = prefix; }
    const basic_string& GetMountPoint() const { return m_MountPoint; }
    void SetMountPoint(const basic_string& mountPoint) { m_MountPoint = mountPoint; }
    // The number of decoded windows the cache holds (whether in use or not).
    size_t CacheEntryCount() const;
    // The end of the logical data that the input's bytes available now can give: a stored
    // block gives the bytes that are there, a compressed one all or nothing (nothing when it
    // claims more than its type decodes to). For an input that is still arriving this grows.
    uint64_t ReadableDataEnd() const;

private:
    ArchiveStorageReader();
    ~ArchiveStorageReader() override;
    ArchiveStorageReader(const ArchiveStorageReader&) = delete;
    ArchiveStorageReader& operator=(const ArchiveStorageReader&) = delete;

    int Initialize(uint64_t startOffset);
    int ReadVeltaFsDirectory(uint64_t startOffset);
    int ReadCompressedBlockInfo(uint32_t type);
    void BuildStartTables();
    // The end of the bytes the blocks can give from this many input bytes and their claims.
    uint64_t ReadableDataEnd(uint64_t inputBytes) const;
    void ClampNodesToData();
    void ComputeSuggestedBufferSize();
    void ForgetArchive();

    // A raw block whose stored bytes are its logical bytes.
    bool IsStoredRaw(size_t blockIndex) const;
    // The last block of the run of raw blocks from `first` that a read of this many bytes from
    // the start of `first` reaches.
    size_t LastOfRawRun(size_t first, uint64_t bytesFromFirst) const;
    bool ReadFromBlock(uint32_t blockIndex, uint32_t offsetInBlock, uint32_t size,
                       uint8_t* destination, uint32_t* bytesRead);
    bool ReadRaw(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);
    ArchiveBlockCacheEntry* FindCachedBlock(uint32_t blockIndex, uint32_t offsetInBlock);
    // Called with the cache mutex held once, which it releases: waits until the entry's decode
    // is over and returns it, or null when the decode failed and the entry was emptied.
    ArchiveBlockCacheEntry* WaitForSharedEntry(ArchiveBlockCacheEntry& entry, uint32_t blockIndex);
    ArchiveBlockCacheEntry* AcquireBlock(uint32_t blockIndex, int* status);
    void ResetCacheEntry(ArchiveBlockCacheEntry& entry, uint32_t blockIndex);
    void ReleaseBlock(ArchiveBlockCacheEntry& entry);
    void FreeCacheEntry(ArchiveBlockCacheEntry* entry);
    void FreeCacheEntries();
    int DecompressWholeBlock(ArchiveBlockCacheEntry& entry);
    int DecompressNextWindow(ArchiveBlockCacheEntry& entry);
    int ReadCompressedInput(ArchiveBlockCacheEntry& entry, const ArchiveStorageBlock& block);
    // Where the block's stored bytes start in the input.
    uint64_t BlockFilePosition(uint32_t blockIndex) const;
    // Whether the block's stored bytes lie within this many input bytes (kUnknownSize: any).
    bool StoredBytesFit(uint32_t blockIndex, uint64_t inputBytes) const;
    IDecompressor* GetDecoder(uint32_t type);
    int NextStamp();

    void CollectDirectoryData(uint64_t offset, const uint8_t* data, uint64_t count);
    bool ParseDirectoryFromBytes(const uint8_t* data, uint64_t size);

    ArchiveStorageHeader m_Header;
    ArchiveBlockInfo m_BlockInfo;
    dynamic_array<ArchiveStorageNode> m_Nodes;
    dynamic_array<uint64_t> m_UncompressedStarts;
    dynamic_array<uint64_t> m_CompressedStarts;
    uint32_t m_SuggestedBufferSize;
    // Decoded bytes of a streamed legacy archive, gathered until its directory parses.
    dynamic_array<uint8_t>* m_DirectoryCollector;
    std::atomic<bool> m_DirectoryLoaded;
    EngineMutex m_DirectoryMutex;
    std::unique_ptr<ArchiveInput> m_Input;
    uint64_t m_DataStart;
    uint64_t m_BytesRead;
    int m_OpenCount;
    EngineMutex m_FileMutex;
    basic_string m_Prefix;
    basic_string m_MountPoint;
    bool m_WebLengthSkip;
    dynamic_array<ArchiveBlockCacheEntry*> m_CacheEntries;
    mutable EngineMutex m_CacheMutex;
    int m_NextStamp;
    IDecompressor* m_Decoders[kArchiveCompressionTypeCount];
    EngineMutex m_DecoderMutex;
};
