#include "Runtime/Storage/Archive/ArchiveStorageHeader.h"

uint64_t ArchiveStorageHeader::VeltaFsHeaderSize() const
{
    // Three NULs, the version, the total size and three u32 fields take 27 bytes; a "VeltaWeb"
    // signature stands in for "VeltaFS" with two more characters.
    const uint64_t versions = m_EngineVersion.size() + m_EngineRevision.size();
    if ((m_Flags & kHeaderWebSignature) != 0)
        return 36 + versions;
    return 27 + m_Signature.size() + versions;
}
