#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"

// An entry over a memory file in the mode, over the bytes (not copied; with takeOwnership the
// store frees them with the label). The file holds the only reference to the store; closing
// the entry destroys both.
FileEntry FileEntryForMemoryBlock(MemLabelIdentifier label, FileOpenMode mode, void* bytes,
                                  std::uint64_t length, bool takeOwnership);
