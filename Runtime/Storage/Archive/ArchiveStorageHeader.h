#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// Header flag bits.
inline constexpr uint32_t kHeaderCompressionMask = 0x3f;      // compression of the block-info blob
inline constexpr uint32_t kHeaderDirectoryInBlockInfo = 0x40; // the node table follows the blocks
inline constexpr uint32_t kHeaderBlockInfoAtEnd = 0x80;       // the blob is at the archive's end
// Set only while reading: a "VeltaWeb" signature over the VeltaFS layout.
inline constexpr uint32_t kHeaderWebSignature = 0x100;

inline constexpr const char* kArchiveSignatureFs = "VeltaFS";
inline constexpr const char* kArchiveSignatureWeb = "VeltaWeb";
inline constexpr const char* kArchiveSignatureRaw = "VeltaRaw";
inline constexpr const char* kArchiveSignatureArchive = "VeltaArchive";

// Results shared by every reader of the archive format.
inline constexpr int kArchiveReadSuccess = 0;
inline constexpr int kArchiveReadTruncated = 1;    // the input ended early or a read failed
inline constexpr int kArchiveReadUnsupported = -1; // not an archive of a supported kind or version

// The archive header as it is held in memory; a new one holds the values the writer writes.
struct ArchiveStorageHeader
{
    basic_string m_Signature = kArchiveSignatureFs;
    uint32_t m_Version = 6;
    basic_string m_EngineVersion = "5.x.x";
    basic_string m_EngineRevision = "5.6.5f1";
    uint64_t m_TotalSize = 0;
    uint32_t m_CompressedBlockInfoSize = 0;
    uint32_t m_UncompressedBlockInfoSize = 0;
    uint32_t m_Flags = 0;

    bool HasSignature(const char* signature) const { return m_Signature.Equals(signature); }
    // Size of the stored VeltaFS header (46 for a new header).
    uint64_t VeltaFsHeaderSize() const;
};
