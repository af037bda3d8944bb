#include "Runtime/Storage/Archive/ArchiveWriter.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Archive/ArchiveFieldWriter.h"
#include "Runtime/Storage/Archive/Compression/CompressionFactory.h"
#include "Runtime/Storage/Archive/Compression/ICompressor.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kDefaultCompressionLevel = 5;
constexpr uint32_t kLowFlagBits = 0x7f;
constexpr uint64_t kBlobFixedBytes = 16 + 4 + 4;
constexpr uint64_t kBlockEntryBytes = 10;
constexpr uint64_t kNodeEntryFixedBytes = 8 + 8 + 4 + 1;

void AppendBigEndian(dynamic_array<uint8_t>& bytes, uint64_t value, int count)
{
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
        bytes.PushBack(static_cast<uint8_t>(value >> shift));
}

void AppendCString(dynamic_array<uint8_t>& bytes, const basic_string& text)
{
    for (char c : text)
        bytes.PushBack(static_cast<uint8_t>(c));
    bytes.PushBack(0);
}
} // namespace

ArchiveWriter::ArchiveWriter()
    : m_Path(kMemFile), m_Nodes(kMemFile), m_UncompressedTotal(0), m_CompressedTotal(0),
      m_ArchiveSize(0), m_Checksum(0), m_CompressionLevel(kDefaultCompressionLevel), m_ChunkSize(0),
      m_Compressor(nullptr), m_InputBuffer(kMemDynamicArray),
      m_OutputBuffer(kMemDynamicArray), m_CurrentBlock{0, 0, 0}, m_BlockOpen(false)
{
}

ArchiveWriter::~ArchiveWriter()
{
    DeleteCompressor(m_Compressor, kMemFile);
}

void ArchiveWriter::LogError(const char* format)
{
    ErrorString(FormatString(format, m_Path.c_str()));
}

bool ArchiveWriter::Initialize(const char* path)
{
    m_Path = path;
    m_NodeNames.clear();
    m_BlockInfo.m_Blocks.Clear();
    m_Nodes.Clear();
    m_UncompressedTotal = 0;
    m_CompressedTotal = 0;
    m_Header.m_Flags |= kHeaderBlockInfoAtEnd;
    if (!m_File.Open(path, kFileOpenWrite, 0))
    {
        LogError("Unable to open archive file for writing: '%s'");
        return false;
    }
    const uint64_t headerSize = m_Header.VeltaFsHeaderSize();
    if (!m_File.Truncate(headerSize) || !m_File.Seek(static_cast<int64_t>(headerSize), kSeekBegin))
    {
        LogError("Unable to reserve header in the archive file: '%s'");
        return false;
    }
    return true;
}

bool ArchiveWriter::BeginBlock(bool streamed, uint32_t compressionType, uint32_t level,
                               uint64_t chunkSize)
{
    if (m_BlockOpen && !EndBlock(true))
        return false;
    const uint32_t type = compressionType & kBlockCompressionMask;
    if (m_Compressor != nullptr && m_Compressor->GetCompressionType() != type)
    {
        DeleteCompressor(m_Compressor, kMemFile);
        m_Compressor = nullptr;
    }
    if (type != 0 && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(type, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    // Streamed data is written as it comes, so only an uncompressed stream can be written;
    // chunks must hold something, and a block's sizes are 32-bit.
    if (streamed && type != 0)
    {
        ErrorString(FormatString(
            "Streamed blocks of compression type %d cannot be written to the archive '%s'!",
            static_cast<int>(type), m_Path.c_str()));
        return false;
    }
    if (!streamed && (chunkSize == 0 || chunkSize > UINT32_MAX))
    {
        ErrorString(FormatString("Chunk size %llu is not usable for the archive '%s'!",
                                 static_cast<unsigned long long>(chunkSize), m_Path.c_str()));
        return false;
    }
    m_CompressionLevel = level;
    m_ChunkSize = chunkSize;
    m_CurrentBlock =
        ArchiveStorageBlock{0, 0, static_cast<uint16_t>(type | (streamed ? kBlockStreamed : 0))};
    m_BlockOpen = true;
    return true;
}

bool ArchiveWriter::AddData(const void* data, uint64_t size)
{
    if (!m_BlockOpen)
    {
        LogError("BeginBlock must be called before adding any data to the archive '%s'!");
        return false;
    }
    if (m_CurrentBlock.IsStreamed())
        return WriteStream(data, size, false);

    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const uint64_t piece = std::min<uint64_t>(size, m_ChunkSize - m_InputBuffer.size());
        if (m_InputBuffer.empty() && piece == m_ChunkSize)
        {
            // A whole chunk is compressed straight from the caller's memory.
            m_InputBuffer.AssignExternal(const_cast<uint8_t*>(bytes),
                                         const_cast<uint8_t*>(bytes) + piece);
        }
        else
        {
            const size_t buffered = m_InputBuffer.size();
            m_InputBuffer.Resize(buffered + piece);
            std::memcpy(m_InputBuffer.data() + buffered, bytes, piece);
        }
        bytes += piece;
        size -= piece;
        if (m_InputBuffer.size() == m_ChunkSize && !WriteChunk())
            return false;
    }
    return true;
}

bool ArchiveWriter::WriteBytes(const void* data, uint64_t size)
{
    uint64_t written = 0;
    return m_File.Write(size, data, &written) && written == size;
}

void ArchiveWriter::AppendCurrentBlock(uint16_t compressionType)
{
    ArchiveStorageBlock block = m_CurrentBlock;
    block.m_Flags =
        static_cast<uint16_t>((block.m_Flags & ~kBlockCompressionMask) | compressionType);
    m_BlockInfo.m_Blocks.PushBack(block);
    m_CurrentBlock.m_UncompressedSize = 0;
    m_CurrentBlock.m_CompressedSize = 0;
}

bool ArchiveWriter::WriteChunk()
{
    const size_t inputSize = m_InputBuffer.size();
    if (inputSize == 0)
        return true;
    const uint8_t* output = m_InputBuffer.data();
    size_t outputSize = inputSize;
    uint16_t typeUsed = 0;
    if (m_Compressor != nullptr)
    {
        m_OutputBuffer.Resize(inputSize);
        size_t compressedSize = inputSize;
        if (m_Compressor->Compress(m_InputBuffer.data(), inputSize, m_OutputBuffer.data(),
                                   &compressedSize, static_cast<int>(m_CompressionLevel)) &&
            compressedSize < inputSize)
        {
            output = m_OutputBuffer.data();
            outputSize = compressedSize;
            typeUsed = static_cast<uint16_t>(m_Compressor->GetCompressionType());
        }
    }
    if (!WriteBytes(output, outputSize))
    {
        LogError("Failed to write compressed chunk to the archive '%s'!");
        return false;
    }
    // A buffer that referred to the caller's bytes lets go of them here.
    m_InputBuffer.Clear();
    m_UncompressedTotal += inputSize;
    m_CompressedTotal += outputSize;
    m_CurrentBlock.m_UncompressedSize = static_cast<uint32_t>(inputSize);
    m_CurrentBlock.m_CompressedSize = static_cast<uint32_t>(outputSize);
    AppendCurrentBlock(typeUsed);
    return true;
}

bool ArchiveWriter::WriteStream(const void* data, uint64_t size, bool final)
{
    if (size > UINT32_MAX - m_CurrentBlock.m_UncompressedSize ||
        (size != 0 && !WriteBytes(data, size)))
    {
        LogError("Failed to write compressed stream to the archive '%s'!");
        return false;
    }
    m_UncompressedTotal += size;
    m_CompressedTotal += size;
    m_CurrentBlock.m_UncompressedSize += static_cast<uint32_t>(size);
    m_CurrentBlock.m_CompressedSize += static_cast<uint32_t>(size);
    if (final && m_CurrentBlock.m_UncompressedSize != 0)
        AppendCurrentBlock(0);
    return true;
}

bool ArchiveWriter::EndBlock(bool final)
{
    if (!m_BlockOpen)
    {
        LogError("BeginBlock must be called before adding any data to the archive '%s'!");
        return false;
    }
    m_BlockOpen = false;
    if (m_CurrentBlock.IsStreamed())
        return WriteStream(nullptr, 0, final);
    return WriteChunk();
}

bool ArchiveWriter::AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size)
{
    if (!m_NodeNames.emplace(path, m_Nodes.size()).second)
    {
        ErrorString(FormatString("Node '%s' already exists in the archive", path));
        return false;
    }
    for (const ArchiveStorageNode& existing : m_Nodes)
    {
        if (existing.m_Offset < offset + size && offset < existing.m_Offset + existing.m_Size)
        {
            ErrorString(FormatString("Node '%s' overlaps with existing node '%s' in the archive",
                                     path, existing.m_Path.c_str()));
            return false;
        }
    }
    ArchiveStorageNode node;
    node.m_Offset = offset;
    node.m_Size = size;
    node.m_Flags = flags;
    node.m_Path = path;
    m_Nodes.PushBack(node);
    return true;
}

uint64_t ArchiveWriter::BlobSize() const
{
    uint64_t size = kBlobFixedBytes + kBlockEntryBytes * m_BlockInfo.m_Blocks.size();
    for (const ArchiveStorageNode& node : m_Nodes)
        size += kNodeEntryFixedBytes + node.m_Path.size();
    return size;
}

bool ArchiveWriter::WriteDirectory()
{
    const uint64_t blobSize = BlobSize();
    if (blobSize > UINT32_MAX)
        return false;
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    blob.Reserve(static_cast<size_t>(blobSize));
    for (uint8_t byte : m_BlockInfo.m_Hash)
        blob.PushBack(byte);
    AppendBigEndian(blob, m_BlockInfo.m_Blocks.size(), 4);
    for (const ArchiveStorageBlock& block : m_BlockInfo.m_Blocks)
    {
        AppendBigEndian(blob, block.m_UncompressedSize, 4);
        AppendBigEndian(blob, block.m_CompressedSize, 4);
        AppendBigEndian(blob, block.m_Flags, 2);
    }
    AppendBigEndian(blob, m_Nodes.size(), 4);
    for (const ArchiveStorageNode& node : m_Nodes)
    {
        AppendBigEndian(blob, node.m_Offset, 8);
        AppendBigEndian(blob, node.m_Size, 8);
        AppendBigEndian(blob, node.m_Flags, 4);
        AppendCString(blob, node.m_Path);
    }
    m_Header.m_Flags = (m_Header.m_Flags & ~kLowFlagBits) | kHeaderDirectoryInBlockInfo;
    m_Header.m_CompressedBlockInfoSize = static_cast<uint32_t>(blobSize);
    m_Header.m_UncompressedBlockInfoSize = static_cast<uint32_t>(blobSize);
    m_Header.m_TotalSize = m_Header.VeltaFsHeaderSize() + blobSize + m_CompressedTotal;
    return WriteBytes(blob.data(), blob.size());
}

bool ArchiveWriter::WriteHeader()
{
    return WriteCString(m_File, m_Header.m_Signature.c_str()) &&
           WriteBigEndianU32(m_File, m_Header.m_Version) &&
           WriteCString(m_File, m_Header.m_EngineVersion.c_str()) &&
           WriteCString(m_File, m_Header.m_EngineRevision.c_str()) &&
           WriteBigEndianU64(m_File, m_Header.m_TotalSize) &&
           WriteBigEndianU32(m_File, m_Header.m_CompressedBlockInfoSize) &&
           WriteBigEndianU32(m_File, m_Header.m_UncompressedBlockInfoSize) &&
           WriteBigEndianU32(m_File, m_Header.m_Flags);
}

bool ArchiveWriter::Finalize(uint32_t* checksum)
{
    if (!EndBlock(true))
    {
        LogError("Unable to process final block of to archive file: '%s'");
        return false;
    }
    if (!WriteDirectory())
    {
        LogError("Unable to write directory to archive file: '%s'");
        return false;
    }
    if (!m_File.Seek(0, kSeekBegin))
    {
        LogError("Unable to seek archive file: '%s'");
        return false;
    }
    if (!WriteHeader())
    {
        LogError("Unable to write header to archive file: '%s'");
        return false;
    }
    const uint64_t headerSize = m_Header.VeltaFsHeaderSize();
    const uint64_t expected = m_CompressedTotal + headerSize + BlobSize();
    const uint64_t actual = m_File.Size();
    if (actual != expected)
    {
        ErrorString(FormatString("Mismatching archive size: '%s'. Expected %llu, got %llu",
                                 m_Path.c_str(), static_cast<unsigned long long>(expected),
                                 static_cast<unsigned long long>(actual)));
        return false;
    }
    if (!m_File.Close())
    {
        LogError("Failed to close archive file: '%s'");
        return false;
    }
    m_ArchiveSize = headerSize + BlobSize();
    m_Checksum = 0;
    if (checksum != nullptr)
        *checksum = m_Checksum;
    return true;
}
