#include "Runtime/Storage/Archive/ArchiveStorageReader.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Archive/ArchiveBlockCacheEntry.h"
#include "Runtime/Storage/Archive/ArchiveFormat.h"
#include "Runtime/Storage/Archive/ArchiveInput.h"
#include "Runtime/Storage/Archive/Compression/CompressionFactory.h"
#include "Runtime/Storage/Archive/Compression/IDecompressor.h"
#include "Runtime/Storage/Archive/FileArchiveInput.h"
#include "Runtime/Storage/Archive/MemoryArchiveInput.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kSmallestLargestBlock = 65536;
constexpr double kBusyWaitSeconds = 0.01;
constexpr uint64_t kWebPropertiesBytes = 5;
constexpr uint64_t kWebLengthBytes = 8;

// The most bytes that a compressed piece of this size can decode to. Sizes in an archive are
// checked against it before a buffer of the decoded size is allocated: LZ4 expands at most
// 255-fold; LZMA's limit is far higher, so it gets a generous factor.
uint64_t MaxDecodedSize(uint32_t type, uint64_t compressedSize)
{
    switch (type)
    {
    case kArchiveCompressionLz4:
    case kArchiveCompressionLz4HC:
        return compressedSize * 256 + 64;
    default:
        return compressedSize * 16384 + 65536;
    }
}

// Bytes on the stack when they are few, else from the temporary allocator.
class ScratchBuffer
{
public:
    explicit ScratchBuffer(size_t size) : m_Heap(kMemTempAlloc), m_Data(m_Stack)
    {
        if (size > sizeof(m_Stack))
        {
            m_Heap.Resize(size);
            m_Data = m_Heap.data();
        }
    }
    uint8_t* data() { return m_Data; }

private:
    uint8_t m_Stack[1999];
    dynamic_array<uint8_t> m_Heap;
    uint8_t* m_Data;
};

template <class Type>
Type* NewWithFileLabel()
{
    void* memory = LabelAllocate(sizeof(Type), alignof(Type), kMemFile, kAllocateOptionNone,
                                 __FILE__, __LINE__);
    return new (memory) Type;
}

template <class Type>
void DeleteWithFileLabel(Type* object)
{
    if (object == nullptr)
        return;
    object->~Type();
    LabelFree(object, kMemFile);
}
} // namespace

ArchiveStorageReader* ArchiveStorageReader::Create()
{
    void* memory = LabelAllocate(sizeof(ArchiveStorageReader), alignof(ArchiveStorageReader),
                                 kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) ArchiveStorageReader;
}

ArchiveStorageReader::ArchiveStorageReader()
    : ThreadSharedObject(kMemFile), m_Nodes(kMemFile), m_UncompressedStarts(kMemFile),
      m_CompressedStarts(kMemFile), m_SuggestedBufferSize(0), m_DirectoryCollector(nullptr),
      m_DirectoryLoaded(false), m_DataStart(0), m_BytesRead(0), m_OpenCount(0),
      m_WebLengthSkip(false), m_CacheEntries(kMemFile), m_NextStamp(0), m_Decoders()
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    DeleteWithFileLabel(m_DirectoryCollector);
    FreeCacheEntries();
    for (IDecompressor*& decoder : m_Decoders)
    {
        DeleteDecompressor(decoder, kMemFile);
        decoder = nullptr;
    }
    if (m_Input != nullptr && m_OpenCount > 0)
        m_Input->Close();
}

int ArchiveStorageReader::ReadHeader(std::unique_ptr<ArchiveInput> input, uint64_t startOffset)
{
    ForgetArchive();
    m_Input = std::move(input);
    if (m_Input == nullptr)
        return kArchiveReadUnsupported;
    if (!OpenFile())
    {
        // The count was raised by the failed open; nothing else will lower it.
        CloseFile();
        return kArchiveReadUnsupported;
    }
    const int result = Initialize(startOffset);
    if (result != kArchiveReadSuccess)
    {
        if (result == kArchiveReadUnsupported)
            ErrorString(
                FormatString("Unable to read header from archive file: %s", m_Input->PathName()));
        CloseFile();
        ForgetArchive();
        return result;
    }
    BuildStartTables();
    ClampNodesToData();
    ComputeSuggestedBufferSize();
    return kArchiveReadSuccess;
}

int ArchiveStorageReader::ReadHeader(const FileEntry& entry, uint64_t startOffset)
{
    return ReadHeader(std::make_unique<FileArchiveInput>(entry), startOffset);
}

int ArchiveStorageReader::ReadHeaderFromPath(const char* path, uint64_t startOffset)
{
    return ReadHeader(FileEntry(path), startOffset);
}

void ArchiveStorageReader::ForgetArchive()
{
    m_Header = ArchiveStorageHeader();
    m_BlockInfo.m_Blocks.Clear();
    std::memset(m_BlockInfo.m_Hash, 0, sizeof(m_BlockInfo.m_Hash));
    m_Nodes.Clear();
    m_UncompressedStarts.Clear();
    m_CompressedStarts.Clear();
    m_SuggestedBufferSize = 0;
    m_DirectoryLoaded = false;
    m_DataStart = 0;
    m_BytesRead = 0;
    m_WebLengthSkip = false;
}

int ArchiveStorageReader::Initialize(uint64_t startOffset)
{
    ArchiveInput& input = *m_Input;
    if (!input.Seek(startOffset))
        return kArchiveReadTruncated;
    int result = ReadArchiveSignature(input, m_Header);
    if (result != kArchiveReadSuccess)
        return result;

    if (m_Header.HasSignature(kArchiveSignatureArchive) ||
        m_Header.HasSignature(kArchiveSignatureRaw))
    {
        result = ReadLegacyStreamArchive(input, m_Header, m_BlockInfo, m_Nodes);
        m_DirectoryLoaded = result == kArchiveReadSuccess;
    }
    else if (m_Header.HasSignature(kArchiveSignatureWeb))
    {
        result = ReadLegacyWebRawHeader(input, m_Header, m_BlockInfo);
        m_DirectoryLoaded = false;
    }
    else
    {
        result = ReadVeltaFsDirectory(startOffset);
    }
    if (result != kArchiveReadSuccess)
        return result;

    m_DataStart = startOffset + ArchiveDataOffset(m_Header);
    if (!input.Seek(m_DataStart))
        return kArchiveReadTruncated;
    m_BytesRead = input.Position();

    dynamic_array<ArchiveStorageBlock>& blocks = m_BlockInfo.m_Blocks;
    if (m_Header.HasSignature(kArchiveSignatureWeb) && !blocks.empty() &&
        blocks[0].m_CompressedSize >= kWebPropertiesBytes + 4)
    {
        m_WebLengthSkip = true;
        blocks[0].m_CompressedSize -= kWebLengthBytes;
    }
    return kArchiveReadSuccess;
}

int ArchiveStorageReader::ReadVeltaFsDirectory(uint64_t startOffset)
{
    int result = ReadVeltaFsHeader(*m_Input, m_Header);
    if (result != kArchiveReadSuccess)
        return result;
    const int64_t blobOffset = ArchiveBlockInfoOffset(m_Header);
    if (blobOffset < 0 || !m_Input->Seek(startOffset + static_cast<uint64_t>(blobOffset)))
        return kArchiveReadTruncated;
    const uint32_t type = m_Header.m_Flags & kHeaderCompressionMask;
    if (type != kArchiveCompressionNone)
        result = ReadCompressedBlockInfo(type);
    else
        result = ReadArchiveDirectory(*m_Input, m_Header, m_BlockInfo, m_Nodes);
    m_DirectoryLoaded = result == kArchiveReadSuccess;
    return result;
}

int ArchiveStorageReader::ReadCompressedBlockInfo(uint32_t type)
{
    IDecompressor* decoder = CreateDecompressor(type, kMemTempAlloc);
    if (decoder == nullptr)
        return kArchiveReadUnsupported;
    const uint32_t compressedSize = m_Header.m_CompressedBlockInfoSize;
    const uint32_t uncompressedSize = m_Header.m_UncompressedBlockInfoSize;
    const uint64_t inputSize = m_Input->BytesAvailable();
    const bool fitsInput =
        inputSize == ArchiveInput::kUnknownSize ||
        (m_Input->Position() <= inputSize && compressedSize <= inputSize - m_Input->Position());
    int result = kArchiveReadTruncated;
    if (fitsInput && uncompressedSize <= MaxDecodedSize(type, compressedSize))
    {
        ScratchBuffer compressed(compressedSize);
        ScratchBuffer decoded(uncompressedSize);
        size_t sourceSize = compressedSize;
        size_t decodedSize = uncompressedSize;
        if (m_Input->ReadExactly(compressedSize, compressed.data()) &&
            decoder->Decompress(compressed.data(), &sourceSize, decoded.data(), &decodedSize) &&
            decodedSize == uncompressedSize)
        {
            MemoryArchiveInput blob(decoded.data(), uncompressedSize, m_Input->PathName());
            result = ReadArchiveDirectory(blob, m_Header, m_BlockInfo, m_Nodes);
        }
    }
    DeleteDecompressor(decoder, kMemTempAlloc);
    return result;
}

void ArchiveStorageReader::BuildStartTables()
{
    const dynamic_array<ArchiveStorageBlock>& blocks = m_BlockInfo.m_Blocks;
    m_UncompressedStarts.Clear();
    m_CompressedStarts.Clear();
    if (blocks.empty())
        return;
    m_UncompressedStarts.Reserve(blocks.size() + 1);
    m_CompressedStarts.Reserve(blocks.size() + 1);
    uint64_t uncompressed = 0;
    uint64_t compressed = 0;
    m_UncompressedStarts.PushBack(0);
    m_CompressedStarts.PushBack(0);
    for (const ArchiveStorageBlock& block : blocks)
    {
        uncompressed += block.m_UncompressedSize;
        compressed += block.m_CompressedSize;
        m_UncompressedStarts.PushBack(uncompressed);
        m_CompressedStarts.PushBack(compressed);
    }
}

uint64_t ArchiveStorageReader::ReadableDataEnd() const
{
    if (m_UncompressedStarts.empty())
        return 0;
    return ReadableDataEnd(m_Input->BytesAvailable());
}

uint64_t ArchiveStorageReader::ReadableDataEnd(uint64_t inputSize) const
{
    const dynamic_array<ArchiveStorageBlock>& blocks = m_BlockInfo.m_Blocks;
    const bool sizeKnown = inputSize != ArchiveInput::kUnknownSize;
    for (uint32_t i = 0; i < blocks.size(); ++i)
    {
        const ArchiveStorageBlock& block = blocks[i];
        const uint64_t start = m_UncompressedStarts[i];
        if (block.CompressionType() == kArchiveCompressionNone)
        {
            // Stored bytes are read where they lie: the block gives what the input holds.
            const uint64_t at = BlockFilePosition(i);
            const uint64_t held = !sizeKnown        ? block.m_UncompressedSize
                                  : at >= inputSize ? 0
                                                    : inputSize - at;
            if (held < block.m_UncompressedSize)
                return start + held;
            continue;
        }
        // A compressed block past the input, or claiming more than its type decodes to, reads
        // as nothing. Streamed blocks decode as they arrive and have no ratio check.
        const bool raw = block.m_CompressedSize == block.m_UncompressedSize;
        const bool decodable = raw || block.IsStreamed() ||
                               block.m_UncompressedSize <=
                                   MaxDecodedSize(block.CompressionType(), block.m_CompressedSize);
        if (!StoredBytesFit(i, inputSize) || !decodable)
            return start;
    }
    return m_UncompressedStarts.back();
}

void ArchiveStorageReader::ClampNodesToData()
{
    // A node may claim more bytes than the blocks can give; reads past the data give zeros, but
    // a reader that sizes a buffer from the node (a serialized file's metadata) would allocate
    // and clear the whole claim. The node ends where the readable data ends.
    if (m_UncompressedStarts.empty())
        return;
    // An input whose length is not known yet (a stream still arriving) is not clamped.
    const uint64_t dataEnd = ReadableDataEnd(m_Input->Size());
    for (ArchiveStorageNode& node : m_Nodes)
    {
        if (node.m_Offset > dataEnd)
            node.m_Offset = dataEnd;
        node.m_Size = std::min(node.m_Size, dataEnd - node.m_Offset);
    }
}

void ArchiveStorageReader::ComputeSuggestedBufferSize()
{
    const dynamic_array<ArchiveStorageBlock>& blocks = m_BlockInfo.m_Blocks;
    if (blocks.empty())
    {
        m_SuggestedBufferSize = 0;
        return;
    }
    uint32_t largest = kSmallestLargestBlock;
    float ratio = FLT_MAX;
    for (const ArchiveStorageBlock& block : blocks)
    {
        if (!block.IsStreamed() && block.m_CompressedSize > largest)
            largest = block.m_CompressedSize;
        if (block.m_UncompressedSize != 0)
            ratio = std::min(ratio, static_cast<float>(block.m_CompressedSize) /
                                        static_cast<float>(block.m_UncompressedSize));
    }
    // A block that claims to decode from nothing would make the size infinite: clamp it.
    const double suggested = ratio > 0.0f ? largest / static_cast<double>(ratio) : HUGE_VAL;
    m_SuggestedBufferSize = suggested >= static_cast<double>(UINT32_MAX)
                                ? UINT32_MAX
                                : static_cast<uint32_t>(suggested);
}

bool ArchiveStorageReader::OpenFile()
{
    EngineMutexLock lock(m_FileMutex);
    if (m_OpenCount++ != 0)
        return true;
    if (m_Input == nullptr || !m_Input->Open())
    {
        ErrorString(FormatString("Unable to open archive file: %s",
                                 m_Input != nullptr ? m_Input->PathName() : ""));
        return false;
    }
    return true;
}

void ArchiveStorageReader::CloseFile()
{
    EngineMutexLock lock(m_FileMutex);
    if (m_OpenCount == 0)
        return;
    if (--m_OpenCount != 0)
        return;
    if (m_Input != nullptr)
        m_Input->Close();
    FreeCacheEntries();
}

bool ArchiveStorageReader::HasStreamedCompressedBlocks() const
{
    for (const ArchiveStorageBlock& block : m_BlockInfo.m_Blocks)
    {
        if (block.CompressionType() != kArchiveCompressionNone && block.IsStreamed())
            return true;
    }
    return false;
}

size_t ArchiveStorageReader::CacheEntryCount() const
{
    EngineMutexLock lock(m_CacheMutex);
    return m_CacheEntries.size();
}

bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* destination,
                                uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_UncompressedStarts.size() < 2)
        return false;
    const uint64_t* starts = m_UncompressedStarts.data();
    const size_t blockCount = m_BlockInfo.m_Blocks.size();
    if (offset >= starts[blockCount])
        return false;
    size_t block =
        static_cast<size_t>(std::upper_bound(starts, starts + blockCount + 1, offset) - starts) - 1;

    auto* output = static_cast<uint8_t*>(destination);
    uint64_t copied = 0;
    for (; copied < size && block < blockCount; ++block)
    {
        const uint64_t offsetInBlock = copied == 0 ? offset - starts[block] : 0;
        const uint64_t left = m_BlockInfo.m_Blocks[block].m_UncompressedSize - offsetInBlock;
        const uint32_t wanted = static_cast<uint32_t>(std::min(size - copied, left));
        if (wanted == 0)
            continue;
        if (IsStoredRaw(block) && block + 1 < blockCount && IsStoredRaw(block + 1) &&
            size - copied > left)
        {
            // Raw blocks lie back to back in the file: a run of them is one read.
            const size_t last = LastOfRawRun(block, offsetInBlock + (size - copied));
            const uint64_t runWanted =
                std::min(size - copied, starts[last + 1] - starts[block] - offsetInBlock);
            uint64_t got = 0;
            if (!ReadRaw(m_CompressedStarts[block] + offsetInBlock, runWanted, output + copied,
                         &got))
                return false;
            copied += got;
            if (got < runWanted)
                break;
            block = last;
            continue;
        }
        uint32_t got = 0;
        if (!ReadFromBlock(static_cast<uint32_t>(block), static_cast<uint32_t>(offsetInBlock),
                           wanted, output + copied, &got))
            return false;
        copied += got;
        // A block that gave less than asked ended early: what follows it cannot join up.
        if (got < wanted)
            break;
    }
    if (copied > 0 && !m_DirectoryLoaded.load())
        CollectDirectoryData(offset, output, copied);
    *bytesRead = copied;
    return true;
}

bool ArchiveStorageReader::IsStoredRaw(size_t blockIndex) const
{
    const ArchiveStorageBlock& block = m_BlockInfo.m_Blocks[blockIndex];
    return block.CompressionType() == kArchiveCompressionNone &&
           block.m_CompressedSize == block.m_UncompressedSize;
}

size_t ArchiveStorageReader::LastOfRawRun(size_t first, uint64_t bytesFromFirst) const
{
    const uint64_t* starts = m_UncompressedStarts.data();
    const size_t blockCount = m_BlockInfo.m_Blocks.size();
    size_t last = first;
    while (last + 1 < blockCount && starts[last + 1] - starts[first] < bytesFromFirst &&
           IsStoredRaw(last + 1))
        ++last;
    return last;
}

bool ArchiveStorageReader::ReadFromBlock(uint32_t blockIndex, uint32_t offsetInBlock, uint32_t size,
                                         uint8_t* destination, uint32_t* bytesRead)
{
    const ArchiveStorageBlock& block = m_BlockInfo.m_Blocks[blockIndex];
    if (block.CompressionType() == kArchiveCompressionNone)
    {
        uint64_t got = 0;
        const bool ok =
            ReadRaw(m_CompressedStarts[blockIndex] + offsetInBlock, size, destination, &got);
        *bytesRead = static_cast<uint32_t>(got);
        return ok;
    }

    int status = 0;
    ArchiveBlockCacheEntry* entry = FindCachedBlock(blockIndex, offsetInBlock);
    if (entry == nullptr)
        entry = AcquireBlock(blockIndex, &status);
    if (entry == nullptr)
    {
        *bytesRead = 0;
        return status >= 0;
    }

    uint32_t copied = 0;
    uint64_t position = offsetInBlock;
    while (copied < size)
    {
        const uint64_t windowStart = entry->m_WindowStart;
        const uint64_t windowEnd = windowStart + entry->m_WindowLength;
        if (position >= windowStart && position < windowEnd)
        {
            const uint32_t count =
                static_cast<uint32_t>(std::min<uint64_t>(size - copied, windowEnd - position));
            std::memcpy(destination + copied, entry->m_Data.data() + (position - windowStart),
                        count);
            copied += count;
            position += count;
            continue;
        }
        // Only a streamed entry belongs to this reader alone and moves on to its next window.
        if (!block.IsStreamed() || position < windowEnd)
            break;
        status = DecompressNextWindow(*entry);
        if (status != 0 || entry->m_WindowLength == 0)
            break;
    }
    ReleaseBlock(*entry);
    *bytesRead = copied;
    return status >= 0;
}

bool ArchiveStorageReader::ReadRaw(uint64_t position, uint64_t size, void* destination,
                                   uint64_t* bytesRead)
{
    EngineMutexLock lock(m_FileMutex);
    auto* output = static_cast<uint8_t*>(destination);
    uint64_t total = 0;
    bool ok = true;
    auto readAt = [&](uint64_t filePosition, uint64_t count)
    {
        uint64_t got = 0;
        ok =
            m_Input->Seek(m_DataStart + filePosition) && m_Input->Read(count, output + total, &got);
        total += got;
        return ok && got == count;
    };
    if (m_WebLengthSkip && position < kWebPropertiesBytes)
    {
        // The stream's five properties bytes are read where they are; everything after them
        // lies past the 8-byte length that the reader skips.
        const uint64_t head = std::min(size, kWebPropertiesBytes - position);
        if (readAt(position, head) && size > head)
            readAt(kWebPropertiesBytes + kWebLengthBytes, size - head);
    }
    else
    {
        readAt(m_WebLengthSkip ? position + kWebLengthBytes : position, size);
    }
    m_BytesRead += total;
    *bytesRead = total;
    return ok;
}

ArchiveBlockCacheEntry* ArchiveStorageReader::FindCachedBlock(uint32_t blockIndex,
                                                              uint32_t offsetInBlock)
{
    const bool streamed = m_BlockInfo.m_Blocks[blockIndex].IsStreamed();
    m_CacheMutex.Lock();
    for (ArchiveBlockCacheEntry* entry : m_CacheEntries)
    {
        if (entry->m_BlockIndex != blockIndex)
            continue;
        if (!streamed)
            return WaitForSharedEntry(*entry, blockIndex);
        if (!entry->TryTakeBusy())
            continue;
        const uint64_t windowEnd =
            static_cast<uint64_t>(entry->m_WindowStart) + entry->m_WindowLength;
        if (entry->m_WindowStart <= offsetInBlock && offsetInBlock <= windowEnd)
        {
            entry->m_Users.fetch_add(1);
            entry->m_Stamp = NextStamp();
            m_CacheMutex.Unlock();
            return entry;
        }
        entry->DropBusy();
    }
    m_CacheMutex.Unlock();
    return nullptr;
}

ArchiveBlockCacheEntry* ArchiveStorageReader::WaitForSharedEntry(ArchiveBlockCacheEntry& entry,
                                                                 uint32_t blockIndex)
{
    // Counted as a user before the lock is dropped, so the entry cannot be recycled for another
    // block while this reader waits for its decode to finish.
    entry.m_Users.fetch_add(1);
    m_CacheMutex.Unlock();
    while (entry.m_Busy.load() != 0)
        ThreadSleepSeconds(kBusyWaitSeconds);
    EngineMutexLock lock(m_CacheMutex);
    if (entry.m_BlockIndex != blockIndex)
    {
        entry.m_Users.fetch_sub(1);
        return nullptr;
    }
    entry.m_Stamp = NextStamp();
    return &entry;
}

ArchiveBlockCacheEntry* ArchiveStorageReader::AcquireBlock(uint32_t blockIndex, int* status)
{
    const bool streamed = m_BlockInfo.m_Blocks[blockIndex].IsStreamed();
    m_CacheMutex.Lock();
    if (!streamed)
    {
        // Another reader may have started on the block since this one looked: share its
        // window instead of decoding the block a second time.
        for (ArchiveBlockCacheEntry* existing : m_CacheEntries)
        {
            if (existing->m_BlockIndex != blockIndex)
                continue;
            if (ArchiveBlockCacheEntry* shared = WaitForSharedEntry(*existing, blockIndex))
            {
                *status = 0;
                return shared;
            }
            m_CacheMutex.Lock();
            break;
        }
    }
    ArchiveBlockCacheEntry* entry = nullptr;
    for (ArchiveBlockCacheEntry* candidate : m_CacheEntries)
    {
        if (candidate->m_Users.load() != 0 || !candidate->TryTakeBusy())
            continue;
        if (entry == nullptr || candidate->m_Stamp < entry->m_Stamp)
        {
            if (entry != nullptr)
                entry->DropBusy();
            entry = candidate;
        }
        else
        {
            candidate->DropBusy();
        }
    }
    if (entry == nullptr)
    {
        entry = NewWithFileLabel<ArchiveBlockCacheEntry>();
        entry->m_Busy.store(1);
        entry->m_Stamp = NextStamp();
        m_CacheEntries.PushBack(entry);
    }
    ResetCacheEntry(*entry, blockIndex);
    entry->m_Users.store(1);
    m_CacheMutex.Unlock();

    *status = streamed ? DecompressNextWindow(*entry) : DecompressWholeBlock(*entry);
    if (*status >= 0 && !(*status == 1 && !streamed))
    {
        // A decoded whole block is open to every reader; a streamed window stays with this one.
        if (!streamed)
            entry->DropBusy();
        return entry;
    }
    EngineMutexLock lock(m_CacheMutex);
    ResetCacheEntry(*entry, ArchiveBlockCacheEntry::kNoBlock);
    entry->m_Users.fetch_sub(1);
    entry->DropBusy();
    return nullptr;
}

void ArchiveStorageReader::ResetCacheEntry(ArchiveBlockCacheEntry& entry, uint32_t blockIndex)
{
    const dynamic_array<ArchiveStorageBlock>& blocks = m_BlockInfo.m_Blocks;
    const ArchiveStorageBlock* next =
        blockIndex != ArchiveBlockCacheEntry::kNoBlock ? &blocks[blockIndex] : nullptr;
    if (entry.m_StreamState != nullptr)
    {
        const uint32_t oldType = blocks[entry.m_BlockIndex].CompressionType();
        if (next == nullptr || !next->IsStreamed() || next->CompressionType() != oldType)
        {
            GetDecoder(oldType)->DestroyStreamState(entry.m_StreamState);
            entry.m_StreamState = nullptr;
        }
    }
    if (next != nullptr && next->IsStreamed() && next->CompressionType() != kArchiveCompressionNone)
    {
        IDecompressor* decoder = GetDecoder(next->CompressionType());
        if (decoder != nullptr && !decoder->CreateStreamState(&entry.m_StreamState))
            entry.m_StreamState = nullptr;
        if (decoder != nullptr && entry.m_StreamState != nullptr)
            decoder->SetStreamOutputSize(entry.m_StreamState, next->m_UncompressedSize);
    }
    entry.m_BlockIndex = blockIndex;
    entry.m_WindowStart = 0;
    entry.m_WindowLength = 0;
    entry.m_Input.Resize(0);
    entry.m_InputPosition = 0;
    entry.m_FedTotal = 0;
    entry.m_Stamp = NextStamp();
}

void ArchiveStorageReader::ReleaseBlock(ArchiveBlockCacheEntry& entry)
{
    const bool streamed = m_BlockInfo.m_Blocks[entry.m_BlockIndex].IsStreamed();
    entry.m_Users.fetch_sub(1);
    if (streamed)
        entry.DropBusy();
}

void ArchiveStorageReader::FreeCacheEntry(ArchiveBlockCacheEntry* entry)
{
    if (entry->m_StreamState != nullptr)
        GetDecoder(m_BlockInfo.m_Blocks[entry->m_BlockIndex].CompressionType())
            ->DestroyStreamState(entry->m_StreamState);
    DeleteWithFileLabel(entry);
}

void ArchiveStorageReader::FreeCacheEntries()
{
    EngineMutexLock lock(m_CacheMutex);
    for (ArchiveBlockCacheEntry* entry : m_CacheEntries)
        FreeCacheEntry(entry);
    m_CacheEntries.Clear();
}

uint64_t ArchiveStorageReader::BlockFilePosition(uint32_t blockIndex) const
{
    return m_DataStart + m_CompressedStarts[blockIndex] + (m_WebLengthSkip ? kWebLengthBytes : 0);
}

bool ArchiveStorageReader::StoredBytesFit(uint32_t blockIndex, uint64_t inputSize) const
{
    if (inputSize == ArchiveInput::kUnknownSize)
        return true;
    const uint64_t end =
        BlockFilePosition(blockIndex) + m_BlockInfo.m_Blocks[blockIndex].m_CompressedSize;
    return end <= inputSize;
}

int ArchiveStorageReader::DecompressWholeBlock(ArchiveBlockCacheEntry& entry)
{
    const ArchiveStorageBlock& block = m_BlockInfo.m_Blocks[entry.m_BlockIndex];
    const uint64_t compressedStart = m_CompressedStarts[entry.m_BlockIndex];
    const uint32_t size = block.m_UncompressedSize;
    uint64_t got = 0;
    // Equal sizes mean the writer stored the block raw, whatever its type bits say.
    if (block.m_CompressedSize == size)
    {
        // A buffer is sized only for bytes that are there: of a stream, those that arrived.
        if (!StoredBytesFit(entry.m_BlockIndex, m_Input->BytesAvailable()))
            return 1;
        entry.m_Data.Resize(size);
        if (!ReadRaw(compressedStart, size, entry.m_Data.data(), &got))
            return -2;
        if (got != size)
            return 1;
    }
    else
    {
        IDecompressor* decoder = GetDecoder(block.CompressionType());
        if (decoder == nullptr ||
            size > MaxDecodedSize(block.CompressionType(), block.m_CompressedSize))
            return -1;
        if (!StoredBytesFit(entry.m_BlockIndex, m_Input->BytesAvailable()))
            return 1;
        entry.m_Input.Resize(block.m_CompressedSize);
        if (!ReadRaw(compressedStart, block.m_CompressedSize, entry.m_Input.data(), &got))
            return -2;
        if (got != block.m_CompressedSize)
            return 1;
        entry.m_Data.Resize(size);
        size_t sourceSize = block.m_CompressedSize;
        size_t decodedSize = size;
        if (!decoder->Decompress(entry.m_Input.data(), &sourceSize, entry.m_Data.data(),
                                 &decodedSize) ||
            decodedSize != size)
            return -1;
        entry.m_Input.Resize(0);
    }
    entry.m_WindowStart = 0;
    entry.m_WindowLength = size;
    return 0;
}

int ArchiveStorageReader::ReadCompressedInput(ArchiveBlockCacheEntry& entry,
                                              const ArchiveStorageBlock& block)
{
    const uint32_t count = std::min(kStreamWindowSize, block.m_CompressedSize - entry.m_FedTotal);
    entry.m_Input.Resize(count);
    uint64_t got = 0;
    if (!ReadRaw(m_CompressedStarts[entry.m_BlockIndex] + entry.m_FedTotal, count,
                 entry.m_Input.data(), &got))
    {
        entry.m_Input.Resize(0);
        return -2;
    }
    entry.m_Input.Resize(static_cast<size_t>(got));
    entry.m_InputPosition = 0;
    entry.m_FedTotal += static_cast<uint32_t>(got);
    return 0;
}

int ArchiveStorageReader::DecompressNextWindow(ArchiveBlockCacheEntry& entry)
{
    const ArchiveStorageBlock& block = m_BlockInfo.m_Blocks[entry.m_BlockIndex];
    IDecompressor* decoder = GetDecoder(block.CompressionType());
    if (decoder == nullptr || entry.m_StreamState == nullptr)
        return -1;
    entry.m_WindowStart += entry.m_WindowLength;
    entry.m_WindowLength = 0;
    const uint32_t length =
        std::min(kStreamWindowSize, block.m_UncompressedSize - entry.m_WindowStart);
    if (entry.m_Data.size() < kStreamWindowSize)
        entry.m_Data.Resize(kStreamWindowSize);
    const bool windowEndsBlock = entry.m_WindowStart + length == block.m_UncompressedSize;

    uint32_t produced = 0;
    int status = 0;
    while (produced < length)
    {
        if (entry.m_InputPosition == entry.m_Input.size() &&
            entry.m_FedTotal < block.m_CompressedSize)
        {
            status = ReadCompressedInput(entry, block);
            if (status != 0)
                break;
        }
        const size_t remaining = entry.m_Input.size() - entry.m_InputPosition;
        const bool final =
            remaining == 0 && entry.m_FedTotal == block.m_CompressedSize && windowEndsBlock;
        if (remaining == 0 && !final)
        {
            status = 1;
            break;
        }
        size_t sourceSize = remaining;
        size_t outputSize = length - produced;
        if (!decoder->DecompressStream(entry.m_StreamState,
                                       entry.m_Input.data() + entry.m_InputPosition, &sourceSize,
                                       entry.m_Data.data() + produced, &outputSize, final))
        {
            status = -1;
            break;
        }
        if (sourceSize == 0 && outputSize == 0)
        {
            status = 1;
            break;
        }
        entry.m_InputPosition += static_cast<uint32_t>(sourceSize);
        produced += static_cast<uint32_t>(outputSize);
    }
    entry.m_WindowLength = produced;
    return status;
}

IDecompressor* ArchiveStorageReader::GetDecoder(uint32_t type)
{
    if (type >= kArchiveCompressionTypeCount)
        return CreateDecompressor(type, kMemFile); // logs that the type is not supported
    EngineMutexLock lock(m_DecoderMutex);
    if (m_Decoders[type] == nullptr)
        m_Decoders[type] = CreateDecompressor(type, kMemFile);
    return m_Decoders[type];
}

int ArchiveStorageReader::NextStamp()
{
    return m_NextStamp++;
}

void ArchiveStorageReader::CollectDirectoryData(uint64_t offset, const uint8_t* data,
                                                uint64_t count)
{
    EngineMutexLock lock(m_DirectoryMutex);
    if (m_DirectoryLoaded.load())
        return;
    if (offset == 0 && m_DirectoryCollector == nullptr && ParseDirectoryFromBytes(data, count))
        return;
    if (m_DirectoryCollector == nullptr)
        m_DirectoryCollector = NewWithFileLabel<dynamic_array<uint8_t>>();
    dynamic_array<uint8_t>& collected = *m_DirectoryCollector;
    const uint64_t length = collected.size();
    // Only bytes that continue the collected ones are kept: a gap would be parsed as zeros.
    if (offset > length || offset + count <= length)
        return;
    const uint64_t skip = length - offset;
    collected.Resize(static_cast<size_t>(offset + count));
    std::memcpy(collected.data() + length, data + skip, static_cast<size_t>(count - skip));
    if (ParseDirectoryFromBytes(collected.data(), collected.size()))
    {
        DeleteWithFileLabel(m_DirectoryCollector);
        m_DirectoryCollector = nullptr;
    }
}

bool ArchiveStorageReader::ParseDirectoryFromBytes(const uint8_t* data, uint64_t size)
{
    MemoryArchiveInput input(data, size, m_Input->PathName());
    dynamic_array<ArchiveStorageNode> nodes(kMemFile);
    if (ReadArchiveNodes(input, m_Header, nodes) != kArchiveReadSuccess)
        return false;
    m_Nodes = std::move(nodes);
    ClampNodesToData();
    m_DirectoryLoaded.store(true);
    return true;
}
