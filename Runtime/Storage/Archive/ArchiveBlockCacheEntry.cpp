#include "Runtime/Storage/Archive/ArchiveBlockCacheEntry.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

ArchiveBlockCacheEntry::ArchiveBlockCacheEntry() : m_Data(kMemFile), m_Input(kMemFile) {}
