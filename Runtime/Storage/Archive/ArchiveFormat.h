#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

class ArchiveInput;
struct ArchiveBlockInfo;
struct ArchiveStorageHeader;
struct ArchiveStorageNode;

// Readers of the archive layouts ("VeltaFS", and the older "VeltaWeb", "VeltaRaw" and
// "VeltaArchive"). Every integer is big-endian. Results: kArchiveReadSuccess,
// kArchiveReadTruncated or kArchiveReadUnsupported (ArchiveStorageHeader.h). Sizes read from
// the input never decide an allocation up front: tables grow as their entries arrive.

using ArchiveNodeList = dynamic_array<ArchiveStorageNode>;

// Reads up to the first NUL but at most 12 characters and answers whether they are one of the
// four signatures.
bool IsArchiveFile(ArchiveInput& input);

// Offset of the block-info blob from the archive start; -1 when it cannot be placed (blob at
// the end of an archive of unknown or too small total size, or a signature without a blob).
int64_t ArchiveBlockInfoOffset(const ArchiveStorageHeader& header);
// Offset of the first data block from the archive start.
uint64_t ArchiveDataOffset(const ArchiveStorageHeader& header);
// How many leading bytes must be present before header and block info can be parsed; 0 when
// unknown.
uint64_t RequiredHeaderBytes(const ArchiveStorageHeader& header);

// Input at the archive start: reads the signature and prepares the flags for the layout.
int ReadArchiveSignature(ArchiveInput& input, ArchiveStorageHeader& header);
// Input after the signature of a "VeltaFS" archive: the rest of its header.
int ReadVeltaFsHeader(ArchiveInput& input, ArchiveStorageHeader& header);
// Input after a "VeltaWeb" or "VeltaRaw" signature: its header, the data as one streamed block.
int ReadLegacyWebRawHeader(ArchiveInput& input, ArchiveStorageHeader& header,
                           ArchiveBlockInfo& blockInfo);
// Input at the start of the decoded data of a "VeltaWeb" or "VeltaRaw" archive.
int ReadLegacyDirectory(ArchiveInput& input, ArchiveNodeList& nodes);
// Input after the signature of a "VeltaArchive" or "VeltaRaw" archive: header, blocks and nodes.
int ReadLegacyStreamArchive(ArchiveInput& input, ArchiveStorageHeader& header,
                            ArchiveBlockInfo& blockInfo, ArchiveNodeList& nodes);
// Input at the (decoded) block-info blob: the hash and the block table.
int ReadArchiveBlockInfo(ArchiveInput& input, ArchiveBlockInfo& blockInfo);
// The node table of the header's layout.
int ReadArchiveNodes(ArchiveInput& input, const ArchiveStorageHeader& header,
                     ArchiveNodeList& nodes);
// The whole blob: block table, then the node table when the header says it is there.
int ReadArchiveDirectory(ArchiveInput& input, const ArchiveStorageHeader& header,
                         ArchiveBlockInfo& blockInfo, ArchiveNodeList& nodes);
