#pragma once

// Byte-level archives built by hand for the reader tests, field by field, independently of
// the archive writer.

#include "tests/Runtime/Storage/Archive/ArchiveTestBytes.h"

#include <string>
#include <vector>

struct FixtureBlock
{
    Bytes logical;
    uint32_t type = 0; // 0 raw, 1 LZMA, 2 or 3 LZ4
    bool streamed = false;
};

struct FixtureNode
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    std::string path;
};

inline Bytes EncodeBlock(const FixtureBlock& block)
{
    switch (block.type)
    {
    case 0:
        return block.logical;
    case 1:
        return LzmaEncode(block.logical);
    default:
        return Lz4Encode(block.logical);
    }
}

struct VeltaFsOptions
{
    uint32_t blobType = 0;
    bool blobAtEnd = false;
    bool withDirectory = true;
    uint32_t version = 6;
    // Added to the stored uncompressed blob size, to describe a blob that decodes short.
    int32_t uncompressedBlobSizeError = 0;
};

inline Bytes BuildBlockInfoBlob(const std::vector<FixtureBlock>& blocks,
                                const std::vector<Bytes>& encoded,
                                const std::vector<FixtureNode>& nodes, bool withDirectory)
{
    ByteBuilder blob;
    blob.Zeros(16).U32(static_cast<uint32_t>(blocks.size()));
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const bool stored = blocks[i].type != 0 && encoded[i].size() != blocks[i].logical.size();
        blob.U32(static_cast<uint32_t>(blocks[i].logical.size()))
            .U32(static_cast<uint32_t>(encoded[i].size()))
            .U16(static_cast<uint16_t>((stored ? blocks[i].type : 0) |
                                       (blocks[i].streamed ? 0x40 : 0)));
    }
    if (withDirectory)
    {
        blob.U32(static_cast<uint32_t>(nodes.size()));
        for (const FixtureNode& node : nodes)
            blob.U64(node.offset).U64(node.size).U32(node.flags).CString(node.path);
    }
    return blob.Get();
}

inline Bytes BuildVeltaFs(const std::vector<FixtureBlock>& blocks,
                          const std::vector<FixtureNode>& nodes, const VeltaFsOptions& options = {})
{
    std::vector<Bytes> encoded;
    Bytes data;
    for (const FixtureBlock& block : blocks)
    {
        encoded.push_back(EncodeBlock(block));
        data.insert(data.end(), encoded.back().begin(), encoded.back().end());
    }
    const Bytes blob = BuildBlockInfoBlob(blocks, encoded, nodes, options.withDirectory);
    Bytes storedBlob = blob;
    if (options.blobType == 1)
        storedBlob = LzmaEncode(blob);
    else if (options.blobType >= 2)
        storedBlob = Lz4Encode(blob);

    const uint64_t headerSize = 46;
    const uint32_t flags =
        options.blobType | (options.withDirectory ? 0x40 : 0) | (options.blobAtEnd ? 0x80 : 0);
    ByteBuilder archive;
    archive.CString("VeltaFS")
        .U32(options.version)
        .CString("5.x.x")
        .CString("5.6.5f1")
        .U64(headerSize + storedBlob.size() + data.size())
        .U32(static_cast<uint32_t>(storedBlob.size()))
        .U32(static_cast<uint32_t>(blob.size() + options.uncompressedBlobSizeError))
        .U32(flags);
    if (options.blobAtEnd)
        archive.Raw(data).Raw(storedBlob);
    else
        archive.Raw(storedBlob).Raw(data);
    return archive.Get();
}

// The decoded data of a "VeltaWeb" or "VeltaRaw" archive: its directory, then the contents.
inline Bytes BuildLegacyData(const std::vector<std::pair<std::string, Bytes>>& files)
{
    uint64_t directorySize = 4;
    for (const auto& file : files)
        directorySize += file.first.size() + 1 + 8;
    ByteBuilder data;
    data.U32(static_cast<uint32_t>(files.size()));
    uint64_t offset = directorySize;
    for (const auto& file : files)
    {
        data.CString(file.first)
            .U32(static_cast<uint32_t>(offset))
            .U32(static_cast<uint32_t>(file.second.size()));
        offset += file.second.size();
    }
    for (const auto& file : files)
        data.Raw(file.second);
    return data.Get();
}

struct LegacyOptions
{
    uint32_t version = 3;
    uint32_t levelsBeforeStreaming = 1;
    uint32_t levelCount = 1;
};

// A "VeltaWeb" (LZMA stream in the classic layout with its 8-byte length) or "VeltaRaw" archive.
inline Bytes BuildLegacyWebRaw(bool web, const Bytes& decoded, const LegacyOptions& options = {})
{
    Bytes stream;
    if (web)
    {
        const Bytes lzma = LzmaEncode(decoded, true);
        ByteBuilder classic;
        classic.Raw(Bytes(lzma.begin(), lzma.begin() + 5));
        for (int i = 0; i < 8; ++i)
            classic.U8(static_cast<uint8_t>(static_cast<uint64_t>(decoded.size()) >> (8 * i)));
        classic.Raw(Bytes(lzma.begin() + 5, lzma.end()));
        stream = classic.Get();
    }
    else
    {
        stream = decoded;
    }
    auto headerFields = [&](uint32_t headerSize, uint32_t fileSize)
    {
        ByteBuilder header;
        header.CString(web ? "VeltaWeb" : "VeltaRaw")
            .U32(options.version)
            .CString("5.x.x")
            .CString("5.6.5f1");
        if (options.version >= 4)
            header.Zeros(16).U32(0);
        header.U32(0).U32(headerSize).U32(options.levelsBeforeStreaming).U32(options.levelCount);
        for (uint32_t i = 0; i < options.levelCount; ++i)
            header.U32(static_cast<uint32_t>(stream.size()))
                .U32(static_cast<uint32_t>(decoded.size()));
        if (options.version >= 2)
            header.U32(fileSize);
        if (options.version >= 3)
            header.U32(0);
        return header;
    };
    const uint32_t headerSize = static_cast<uint32_t>(headerFields(0, 0).Size());
    ByteBuilder archive =
        headerFields(headerSize, headerSize + static_cast<uint32_t>(stream.size()));
    archive.Raw(stream);
    return archive.Get();
}

inline Bytes Concat(const std::vector<Bytes>& pieces)
{
    Bytes all;
    for (const Bytes& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// A VeltaFS archive of about a hundred bytes whose one block entry claims the sizes and flags
// given, over a few bytes of data, with one serialized-file node over the claimed data.
inline Bytes ClaimingArchive(uint32_t uncompressedSize, uint32_t compressedSize, uint16_t flags,
                             uint32_t blockCount = 1)
{
    ByteBuilder blob;
    blob.Zeros(16).U32(blockCount).U32(uncompressedSize).U32(compressedSize).U16(flags);
    blob.U32(1).U64(0).U64(uncompressedSize).U32(4).CString("a");
    const Bytes data = RandomBytes(8, 3);
    const uint32_t blobSize = static_cast<uint32_t>(blob.Size());
    ByteBuilder archive;
    archive.CString("VeltaFS")
        .U32(6)
        .CString("5.x.x")
        .CString("5.6.5f1")
        .U64(46 + blobSize + data.size())
        .U32(blobSize)
        .U32(blobSize)
        .U32(0x40);
    archive.Raw(blob.Get()).Raw(data);
    return archive.Get();
}
