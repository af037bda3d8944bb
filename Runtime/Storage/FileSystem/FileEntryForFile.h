#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"

class IFile;

// An entry with no handler whose accessor handler is a new adapter over the file (allocated
// with the label). Opening the entry hands out the file; closing it destroys the adapter and,
// when ownsFile, the file.
FileEntry FileEntryForFile(MemLabelIdentifier label, IFile* file, bool ownsFile);
