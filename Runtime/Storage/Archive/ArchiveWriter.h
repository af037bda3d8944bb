#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/Archive/ArchiveBlockInfo.h"
#include "Runtime/Storage/Archive/ArchiveStorageHeader.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"

#include <cstdint>
#include <map>
#include <string>

class ICompressor;

// Builds a "VeltaFS" archive file: header space first, then the data blocks, then the
// block-info blob, so the archive has its blob at the end. Use: Initialize, BeginBlock, any
// number of AddData, AddNode for every node, Finalize. Every failure logs one error naming the
// path and returns false; a failed archive is left as a partial file.
class ArchiveWriter
{
public:
    ArchiveWriter();
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    bool Initialize(const char* path);
    // Starts a block configuration: one streamed block covering everything fed, or blocks of
    // chunkSize uncompressed bytes each. An open configuration is ended first.
    bool BeginBlock(bool streamed, uint32_t compressionType, uint32_t level, uint64_t chunkSize);
    bool AddData(const void* data, uint64_t size);
    // The range [offset, offset + size) of the logical stream under a unique relative path.
    bool AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);
    // The checksum stays 0: none is computed.
    bool Finalize(uint32_t* checksum);

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveBlockInfo& GetBlockInfo() const { return m_BlockInfo; }
    const dynamic_array<ArchiveStorageNode>& GetNodes() const { return m_Nodes; }
    uint64_t GetArchiveSize() const { return m_ArchiveSize; }

private:
    bool EndBlock(bool final);
    bool WriteChunk();
    bool WriteStream(const void* data, uint64_t size, bool final);
    bool WriteBytes(const void* data, uint64_t size);
    void AppendCurrentBlock(uint16_t compressionType);
    uint64_t BlobSize() const;
    bool WriteDirectory();
    bool WriteHeader();
    void LogError(const char* format);

    basic_string m_Path;
    FileAccessor m_File;
    std::map<std::string, size_t> m_NodeNames;
    ArchiveStorageHeader m_Header;
    ArchiveBlockInfo m_BlockInfo;
    dynamic_array<ArchiveStorageNode> m_Nodes;
    uint64_t m_UncompressedTotal;
    uint64_t m_CompressedTotal;
    uint64_t m_ArchiveSize;
    uint32_t m_Checksum;
    uint32_t m_CompressionLevel;
    uint64_t m_ChunkSize;
    ICompressor* m_Compressor;
    dynamic_array<uint8_t> m_InputBuffer;
    dynamic_array<uint8_t> m_OutputBuffer;
    ArchiveStorageBlock m_CurrentBlock;
    bool m_BlockOpen;
};
