#include "Runtime/Storage/Archive/ArchiveBlockInfo.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

ArchiveBlockInfo::ArchiveBlockInfo() : m_Blocks(kMemFile) {}
