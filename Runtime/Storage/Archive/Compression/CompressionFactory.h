#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstdint>

class ICompressor;
class IDecompressor;

// Maps a compression type code to a new coder allocated with the label; the caller owns it and
// frees it with DeleteCompressor/DeleteDecompressor and the same label. Type 0 gives null
// without a message; a type this platform cannot handle logs an error and gives null.
ICompressor* CreateCompressor(uint32_t type, MemLabelIdentifier label);
IDecompressor* CreateDecompressor(uint32_t type, MemLabelIdentifier label);

void DeleteCompressor(ICompressor* compressor, MemLabelIdentifier label);
void DeleteDecompressor(IDecompressor* decompressor, MemLabelIdentifier label);
