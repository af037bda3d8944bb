#include "Runtime/Text/FreeTypeLibrary.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

namespace TextRendering
{
namespace
{
FT_Library s_Library = nullptr;
FT_Memory s_Memory = nullptr;
bool s_Initialized = false;
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapInUse = false;

void* FontAllocate(FT_Memory, long size)
{
    return VELTA_MALLOC_ALIGNED(kMemFont, std::size_t(size), 16);
}

void FontFree(FT_Memory, void* block)
{
    VELTA_FREE(kMemFont, block);
}

void* FontReallocate(FT_Memory, long, long newSize, void* block)
{
    return VELTA_REALLOC_ALIGNED(kMemFont, block, std::size_t(newSize), 16);
}

FT_MemoryRec_ EngineMemoryRecord()
{
    FT_MemoryRec_ memory;
    memory.user = nullptr;
    memory.alloc = &FontAllocate;
    memory.free = &FontFree;
    memory.realloc = &FontReallocate;
    return memory;
}
} // namespace

int InitFreeTypeLibraryWithMemory(const FT_MemoryRec_& memory, FT_LibraryRec_** library,
                                  FT_MemoryRec_** created)
{
    *library = nullptr;
    *created = nullptr;
    FT_Memory record =
        static_cast<FT_Memory>(VELTA_MALLOC_ALIGNED(kMemFont, sizeof(FT_MemoryRec_), 16));
    if (record == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    *record = memory;
    const FT_Error error = FT_New_Library(record, library);
    if (error != 0)
    {
        VELTA_FREE(kMemFont, record);
        *library = nullptr;
        return error;
    }
    FT_Add_Default_Modules(*library);
    *created = record;
    return 0;
}

void CloseFreeTypeLibrary(FT_LibraryRec_* library, FT_MemoryRec_* record)
{
    if (library != nullptr)
        FT_Done_Library(library);
    if (record != nullptr)
        VELTA_FREE(kMemFont, record);
}

FT_LibraryRec_* GetFreeTypeLibrary()
{
    return s_Library;
}

bool IsFreeTypeInitialized()
{
    return s_Initialized;
}

void InitializeFreeType()
{
    if (s_Library == nullptr &&
        InitFreeTypeLibraryWithMemory(EngineMemoryRecord(), &s_Library, &s_Memory) != 0)
        ErrorString("Could not initialize FreeType");
    s_Initialized = true;
}

void CleanupFreeType()
{
    if (s_ConversionBitmapInUse)
    {
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
        s_ConversionBitmapInUse = false;
    }
    if (s_Initialized)
    {
        CloseFreeTypeLibrary(s_Library, s_Memory);
        s_Library = nullptr;
        s_Memory = nullptr;
        s_Initialized = false;
    }
}

FT_Bitmap_& ConversionBitmap()
{
    if (!s_ConversionBitmapInUse)
    {
        FT_Bitmap_Init(&s_ConversionBitmap);
        s_ConversionBitmapInUse = true;
    }
    return s_ConversionBitmap;
}
} // namespace TextRendering
