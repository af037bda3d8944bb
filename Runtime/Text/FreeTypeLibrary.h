#pragma once

// The process-wide FreeType library, created over the engine allocator (label "Font") when the
// font class starts and closed when it stops. Main thread only.

struct FT_LibraryRec_;
struct FT_MemoryRec_;
struct FT_Bitmap_;

namespace TextRendering
{
// Null while FreeType is not initialised.
FT_LibraryRec_* GetFreeTypeLibrary();
bool IsFreeTypeInitialized();
// Creates the library and its default modules; reports "Could not initialize FreeType" when
// that fails. The initialised flag is set either way.
void InitializeFreeType();
// Releases the conversion bitmap and closes the library.
void CleanupFreeType();

// Creates a library whose memory record (allocated with label "Font", handed back in `record`)
// copies `memory`; 0 or a FreeType error (7 when the record itself cannot be allocated).
int InitFreeTypeLibraryWithMemory(const FT_MemoryRec_& memory, FT_LibraryRec_** library,
                                  FT_MemoryRec_** record);
void CloseFreeTypeLibrary(FT_LibraryRec_* library, FT_MemoryRec_* record);

// The one conversion bitmap of the process, initialised on first use.
FT_Bitmap_& ConversionBitmap();
} // namespace TextRendering
