#include "Runtime/Storage/Archive/ArchiveFormat.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Archive/ArchiveBlockInfo.h"
#include "Runtime/Storage/Archive/ArchiveFieldReader.h"
#include "Runtime/Storage/Archive/ArchiveInput.h"
#include "Runtime/Storage/Archive/ArchiveStorageHeader.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"

#include <cstring>

namespace
{
constexpr uint32_t kWebFsVersion = 6;
constexpr uint32_t kLegacyArchiveVersion = 5;
constexpr uint32_t kLowFlagBits = 0x7f;
constexpr size_t kLongestSignature = 12;
constexpr uint64_t kLegacyWebRawBlockInfoOffset = 9;

bool IsLegacyWebOrRaw(const ArchiveStorageHeader& header)
{
    return header.HasSignature(kArchiveSignatureWeb) || header.HasSignature(kArchiveSignatureRaw);
}

bool Skip(ArchiveInput& input, uint64_t count)
{
    uint8_t scratch[16];
    while (count > 0)
    {
        const uint64_t piece = count < sizeof(scratch) ? count : sizeof(scratch);
        if (!input.ReadExactly(piece, scratch))
            return false;
        count -= piece;
    }
    return true;
}

// The text after the last '.' of the last path component; empty without one.
const char* PathExtension(const basic_string& path)
{
    const char* text = path.c_str();
    const char* component = std::strrchr(text, '/');
    component = component != nullptr ? component + 1 : text;
    const char* dot = std::strrchr(component, '.');
    return dot != nullptr ? dot + 1 : "";
}

uint32_t LegacyNodeFlags(const basic_string& path)
{
    const char* extension = PathExtension(path);
    const bool serialized = extension[0] == '\0' || std::strcmp(extension, "assets") == 0 ||
                            std::strcmp(extension, "sharedAssets") == 0;
    return serialized ? kNodeSerializedFile : 0;
}

int ReadVeltaFsNodes(ArchiveInput& input, ArchiveNodeList& nodes)
{
    uint32_t count = 0;
    if (!ReadBigEndianU32(input, count))
        return kArchiveReadTruncated;
    ArchiveNodeList read(kMemFile);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveStorageNode node;
        if (!ReadBigEndianU64(input, node.m_Offset) || !ReadBigEndianU64(input, node.m_Size) ||
            !ReadBigEndianU32(input, node.m_Flags) || !ReadCString(input, node.m_Path))
            return kArchiveReadTruncated;
        read.PushBack(node);
    }
    nodes = std::move(read);
    return kArchiveReadSuccess;
}

int ReadLegacyArchiveBlocks(ArchiveInput& input, ArchiveBlockInfo& blockInfo)
{
    uint32_t count = 0;
    if (!ReadBigEndianU32(input, count))
        return kArchiveReadTruncated;
    if (count == 0)
        return kArchiveReadSuccess;

    // Running offsets: first the uncompressed ends, then the compressed ends with the flags.
    dynamic_array<uint64_t> uncompressedStarts(kMemTempAlloc);
    for (uint64_t i = 0; i <= count; ++i)
    {
        uint64_t offset = 0;
        if (!ReadBigEndianU64(input, offset))
            return kArchiveReadTruncated;
        uncompressedStarts.PushBack(offset);
    }
    uint64_t previousCompressed = 0;
    uint32_t previousType = 0;
    uint32_t previousStreamed = 0;
    for (uint64_t i = 0; i <= count; ++i)
    {
        uint64_t compressed = 0;
        uint32_t type = 0;
        uint32_t streamed = 0;
        if (!ReadBigEndianU64(input, compressed) || !ReadBigEndianU32(input, type) ||
            !ReadBigEndianU32(input, streamed))
            return kArchiveReadTruncated;
        if (i > 0)
        {
            const uint64_t uncompressedStart = uncompressedStarts[i - 1];
            const uint64_t uncompressedEnd = uncompressedStarts[i];
            // Running offsets that go backwards, or a block of 4 GiB or more, describe no archive.
            if (uncompressedEnd < uncompressedStart || compressed < previousCompressed ||
                uncompressedEnd - uncompressedStart > UINT32_MAX ||
                compressed - previousCompressed > UINT32_MAX)
                return kArchiveReadUnsupported;
            ArchiveStorageBlock block;
            block.m_UncompressedSize = static_cast<uint32_t>(uncompressedEnd - uncompressedStart);
            block.m_CompressedSize = static_cast<uint32_t>(compressed - previousCompressed);
            block.m_Flags =
                static_cast<uint16_t>((previousType & kBlockCompressionMask) |
                                      ((previousStreamed & 1) != 0 ? kBlockStreamed : 0));
            blockInfo.m_Blocks.PushBack(block);
        }
        previousCompressed = compressed;
        previousType = type;
        previousStreamed = streamed;
    }
    return kArchiveReadSuccess;
}

int ReadVeltaArchive(ArchiveInput& input, ArchiveStorageHeader& header, ArchiveBlockInfo& blockInfo,
                     ArchiveNodeList& nodes)
{
    const uint64_t signatureEnd = input.Position();
    const uint64_t start = signatureEnd - (std::strlen(kArchiveSignatureArchive) + 1);
    uint64_t headerPosition = 0;
    if (!ReadBigEndianU64(input, headerPosition) || !input.Seek(start + headerPosition))
        return kArchiveReadTruncated;
    uint32_t version = 0;
    if (!ReadBigEndianU32(input, version))
        return kArchiveReadTruncated;
    if (version != kLegacyArchiveVersion)
        return kArchiveReadUnsupported;
    header.m_Version = version;
    uint32_t tableOffset = 0;
    if (!ReadCString(input, header.m_EngineVersion) ||
        !ReadCString(input, header.m_EngineRevision) || !Skip(input, 16 + 4 + 4) ||
        !ReadBigEndianU32(input, tableOffset) || !input.Seek(start + headerPosition + tableOffset))
        return kArchiveReadTruncated;
    uint32_t dataOffset = 0;
    if (!ReadBigEndianU32(input, dataOffset))
        return kArchiveReadTruncated;
    header.m_CompressedBlockInfoSize = dataOffset;
    header.m_UncompressedBlockInfoSize = dataOffset;
    header.m_Flags = kHeaderDirectoryInBlockInfo;

    ArchiveNodeList readNodes(kMemFile);
    ArchiveBlockInfo readBlocks;
    int result = ReadVeltaFsNodes(input, readNodes);
    if (result == kArchiveReadSuccess)
        result = ReadLegacyArchiveBlocks(input, readBlocks);
    if (result != kArchiveReadSuccess)
        return result;
    nodes = std::move(readNodes);
    blockInfo.m_Blocks = std::move(readBlocks.m_Blocks);
    return kArchiveReadSuccess;
}
} // namespace

bool IsArchiveFile(ArchiveInput& input)
{
    char text[kLongestSignature + 1] = {};
    for (size_t i = 0; i < kLongestSignature; ++i)
    {
        if (!input.ReadExactly(1, &text[i]) || text[i] == '\0')
            break;
    }
    text[kLongestSignature] = '\0';
    for (const char* signature : {kArchiveSignatureFs, kArchiveSignatureWeb, kArchiveSignatureRaw,
                                  kArchiveSignatureArchive})
    {
        if (std::strcmp(text, signature) == 0)
            return true;
    }
    return false;
}

int64_t ArchiveBlockInfoOffset(const ArchiveStorageHeader& header)
{
    if (IsLegacyWebOrRaw(header))
        return kLegacyWebRawBlockInfoOffset;
    if (!header.HasSignature(kArchiveSignatureFs))
        return -1;
    if ((header.m_Flags & kHeaderBlockInfoAtEnd) == 0)
        return static_cast<int64_t>(header.VeltaFsHeaderSize());
    // A blob bigger than the archive it closes cannot be placed either.
    if (header.m_TotalSize == 0 || header.m_TotalSize < header.m_CompressedBlockInfoSize ||
        header.m_TotalSize > static_cast<uint64_t>(INT64_MAX))
        return -1;
    return static_cast<int64_t>(header.m_TotalSize - header.m_CompressedBlockInfoSize);
}

uint64_t ArchiveDataOffset(const ArchiveStorageHeader& header)
{
    // The older layouts keep their data offset in the block-info size fields.
    if (!header.HasSignature(kArchiveSignatureFs))
        return header.m_CompressedBlockInfoSize;
    const uint64_t headerSize = header.VeltaFsHeaderSize();
    if ((header.m_Flags & kHeaderBlockInfoAtEnd) != 0)
        return headerSize;
    return headerSize + header.m_CompressedBlockInfoSize;
}

uint64_t RequiredHeaderBytes(const ArchiveStorageHeader& header)
{
    if (IsLegacyWebOrRaw(header))
        return header.m_CompressedBlockInfoSize;
    const int64_t blobOffset = ArchiveBlockInfoOffset(header);
    if (blobOffset < 0)
        return 0;
    return static_cast<uint64_t>(blobOffset) + header.m_CompressedBlockInfoSize;
}

int ReadArchiveSignature(ArchiveInput& input, ArchiveStorageHeader& header)
{
    if (!ReadCString(input, header.m_Signature))
        return kArchiveReadTruncated;
    if (header.HasSignature(kArchiveSignatureFs))
        return kArchiveReadSuccess;
    if (header.HasSignature(kArchiveSignatureArchive) || header.HasSignature(kArchiveSignatureRaw))
    {
        header.m_Flags = (header.m_Flags & ~kLowFlagBits) | kHeaderDirectoryInBlockInfo;
        return kArchiveReadSuccess;
    }
    if (header.HasSignature(kArchiveSignatureWeb))
    {
        const uint64_t position = input.Position();
        uint32_t version = 0;
        if (!ReadBigEndianU32(input, version))
            return kArchiveReadTruncated;
        if (version == kWebFsVersion)
        {
            header.m_Signature = kArchiveSignatureFs;
            header.m_Flags |= kHeaderWebSignature;
        }
        if (!input.Seek(position))
            return kArchiveReadTruncated;
        header.m_Flags &= ~kLowFlagBits;
        return kArchiveReadSuccess;
    }
    return kArchiveReadUnsupported;
}

int ReadVeltaFsHeader(ArchiveInput& input, ArchiveStorageHeader& header)
{
    if (!header.HasSignature(kArchiveSignatureFs))
        return kArchiveReadUnsupported;
    if (!ReadBigEndianU32(input, header.m_Version))
        return kArchiveReadTruncated;
    if (header.m_Version > kWebFsVersion)
        return kArchiveReadUnsupported;
    if (!ReadCString(input, header.m_EngineVersion) ||
        !ReadCString(input, header.m_EngineRevision) ||
        !ReadBigEndianU64(input, header.m_TotalSize) ||
        !ReadBigEndianU32(input, header.m_CompressedBlockInfoSize) ||
        !ReadBigEndianU32(input, header.m_UncompressedBlockInfoSize))
        return kArchiveReadTruncated;
    if (header.m_CompressedBlockInfoSize > header.m_UncompressedBlockInfoSize)
        return kArchiveReadUnsupported;
    uint32_t flags = 0;
    if (!ReadBigEndianU32(input, flags))
        return kArchiveReadTruncated;
    // The web-signature bit records what was read, not what the file's flags say: it decides
    // the header size, so a stored bit must not change it.
    header.m_Flags = (flags & ~kHeaderWebSignature) | (header.m_Flags & kHeaderWebSignature);
    return kArchiveReadSuccess;
}

int ReadLegacyWebRawHeader(ArchiveInput& input, ArchiveStorageHeader& header,
                           ArchiveBlockInfo& blockInfo)
{
    uint32_t version = 0;
    if (!ReadBigEndianU32(input, version) || !ReadCString(input, header.m_EngineVersion) ||
        !ReadCString(input, header.m_EngineRevision))
        return kArchiveReadTruncated;
    header.m_Version = version;
    if (version >= 4 && !Skip(input, 16 + 4))
        return kArchiveReadTruncated;
    uint32_t minimumStreamedBytes = 0;
    uint32_t headerSize = 0;
    uint32_t levelsBeforeStreaming = 0;
    uint32_t levelCount = 0;
    if (!ReadBigEndianU32(input, minimumStreamedBytes) || !ReadBigEndianU32(input, headerSize) ||
        !ReadBigEndianU32(input, levelsBeforeStreaming) || !ReadBigEndianU32(input, levelCount))
        return kArchiveReadTruncated;
    if (levelsBeforeStreaming > levelCount)
        return kArchiveReadTruncated;
    uint32_t compressedEnd = 0;
    uint32_t uncompressedEnd = 0;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        if (!ReadBigEndianU32(input, compressedEnd) || !ReadBigEndianU32(input, uncompressedEnd))
            return kArchiveReadTruncated;
    }
    uint32_t completeFileSize = 0;
    if (version >= 2 && !ReadBigEndianU32(input, completeFileSize))
        return kArchiveReadTruncated;
    uint32_t fileInfoHeaderSize = 0;
    if (version >= 3 && !ReadBigEndianU32(input, fileInfoHeaderSize))
        return kArchiveReadTruncated;

    header.m_TotalSize = completeFileSize;
    header.m_CompressedBlockInfoSize = headerSize;
    header.m_UncompressedBlockInfoSize = headerSize;
    header.m_Flags = 0;
    blockInfo.m_Blocks.Clear();
    if (levelCount > 0)
    {
        const bool web = header.HasSignature(kArchiveSignatureWeb);
        const uint16_t type = web ? 1 : 0;
        blockInfo.m_Blocks.PushBack(ArchiveStorageBlock{
            uncompressedEnd, compressedEnd, static_cast<uint16_t>(kBlockStreamed | type)});
    }
    return kArchiveReadSuccess;
}

int ReadLegacyDirectory(ArchiveInput& input, ArchiveNodeList& nodes)
{
    uint32_t count = 0;
    if (!ReadBigEndianU32(input, count))
        return kArchiveReadTruncated;
    ArchiveNodeList read(kMemFile);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveStorageNode node;
        uint32_t offset = 0;
        uint32_t size = 0;
        if (!ReadCString(input, node.m_Path) || !ReadBigEndianU32(input, offset) ||
            !ReadBigEndianU32(input, size))
            return kArchiveReadTruncated;
        node.m_Offset = offset;
        node.m_Size = size;
        node.m_Flags = LegacyNodeFlags(node.m_Path);
        read.PushBack(node);
    }
    nodes = std::move(read);
    return kArchiveReadSuccess;
}

int ReadLegacyStreamArchive(ArchiveInput& input, ArchiveStorageHeader& header,
                            ArchiveBlockInfo& blockInfo, ArchiveNodeList& nodes)
{
    if (header.HasSignature(kArchiveSignatureArchive))
        return ReadVeltaArchive(input, header, blockInfo, nodes);
    if (!header.HasSignature(kArchiveSignatureRaw))
        return kArchiveReadUnsupported;
    const uint64_t start = input.Position() - (std::strlen(kArchiveSignatureRaw) + 1);
    const int result = ReadLegacyWebRawHeader(input, header, blockInfo);
    if (result != kArchiveReadSuccess)
        return result;
    if (!input.Seek(start + ArchiveDataOffset(header)))
        return kArchiveReadTruncated;
    return ReadLegacyDirectory(input, nodes);
}

int ReadArchiveBlockInfo(ArchiveInput& input, ArchiveBlockInfo& blockInfo)
{
    ArchiveBlockInfo read;
    uint32_t count = 0;
    if (!input.ReadExactly(sizeof(read.m_Hash), read.m_Hash) || !ReadBigEndianU32(input, count))
        return kArchiveReadTruncated;
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveStorageBlock block;
        if (!ReadBigEndianU32(input, block.m_UncompressedSize) ||
            !ReadBigEndianU32(input, block.m_CompressedSize) ||
            !ReadBigEndianU16(input, block.m_Flags))
            return kArchiveReadTruncated;
        read.m_Blocks.PushBack(block);
    }
    std::memcpy(blockInfo.m_Hash, read.m_Hash, sizeof(read.m_Hash));
    blockInfo.m_Blocks = std::move(read.m_Blocks);
    return kArchiveReadSuccess;
}

int ReadArchiveNodes(ArchiveInput& input, const ArchiveStorageHeader& header,
                     ArchiveNodeList& nodes)
{
    if (IsLegacyWebOrRaw(header))
        return ReadLegacyDirectory(input, nodes);
    if (!header.HasSignature(kArchiveSignatureFs))
        return kArchiveReadUnsupported;
    return ReadVeltaFsNodes(input, nodes);
}

int ReadArchiveDirectory(ArchiveInput& input, const ArchiveStorageHeader& header,
                         ArchiveBlockInfo& blockInfo, ArchiveNodeList& nodes)
{
    ArchiveBlockInfo readBlocks;
    int result = ReadArchiveBlockInfo(input, readBlocks);
    if (result != kArchiveReadSuccess)
        return result;
    ArchiveNodeList readNodes(kMemFile);
    if ((header.m_Flags & kHeaderDirectoryInBlockInfo) != 0)
    {
        result = ReadArchiveNodes(input, header, readNodes);
        if (result != kArchiveReadSuccess)
            return result;
    }
    std::memcpy(blockInfo.m_Hash, readBlocks.m_Hash, sizeof(readBlocks.m_Hash));
    blockInfo.m_Blocks = std::move(readBlocks.m_Blocks);
    nodes = std::move(readNodes);
    return kArchiveReadSuccess;
}
