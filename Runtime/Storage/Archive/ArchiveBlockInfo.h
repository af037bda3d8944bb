#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/Archive/ArchiveStorageBlock.h"

#include <cstdint>

// The head of the block-info blob: a hash that no reader checks and the block table.
struct ArchiveBlockInfo
{
    // The block table is labelled kMemFile.
    ArchiveBlockInfo();

    uint8_t m_Hash[16] = {};
    dynamic_array<ArchiveStorageBlock> m_Blocks;
};
