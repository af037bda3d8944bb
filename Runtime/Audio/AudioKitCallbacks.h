#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

// The sound kit's memory and file callbacks. Its allocations go to the engine allocator under
// the audio labels, so the memory overview shows what audio holds; its files are read through
// the engine's file system, so that sounds inside archives open like any other file. All of
// them run on the kit's threads as well as the main thread.

// The label of a kit memory type: stream buffers, sample data and DSP buffers each have their
// own; everything else is plain kit memory.
MemLabelIdentifier KitMemoryLabel(unsigned int kitMemoryType);

void* KitAllocateCallback(unsigned int size, Velta::SoundKit::MemoryType type, const char* source);
void* KitReallocateCallback(void* pointer, unsigned int size, Velta::SoundKit::MemoryType type,
                            const char* source);
void KitFreeCallback(void* pointer, Velta::SoundKit::MemoryType type, const char* source);

Velta::SoundKit::Result KitFileOpenCallback(const char* name, int unicode, unsigned int* fileSize,
                                            void** handle, void** userData);
Velta::SoundKit::Result KitFileCloseCallback(void* handle, void* userData);
Velta::SoundKit::Result KitFileReadCallback(void* handle, void* buffer, unsigned int size,
                                            unsigned int* bytesRead, void* userData);
Velta::SoundKit::Result KitFileSeekCallback(void* handle, unsigned int position, void* userData);

// The kit's system callback (AudioOutputDevice.cpp): a changed device list selects the current
// driver again by its identity (a configuration change caused by the device), or, when that
// fails, logs it and marks the device lost; a changed recording list answers 37 when asked with
// data; everything else 0.
Velta::SoundKit::Result KitSystemCallback(Velta::SoundKit::System* system, Velta::SoundKit::SystemCallbackType type,
                                          void* data1, void* data2);
