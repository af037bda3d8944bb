#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>

class Object;

// One object's serialized data in a memory buffer, in the binary form of the stream transfers
// (native byte order).

// Empties the array (releasing its storage) and fills it with exactly the object's data.
// Reports "Error while writing serialized data." when the data could not be completed.
void WriteObjectToMemory(Object& object, dynamic_array<std::uint8_t>& data, TransferFlags flags);

// Reads the object's fields from the array. Reports "Error while reading serialized data." when
// the object asked for more than the array holds; the object keeps what was read.
void ReadObjectFromMemory(Object& object, dynamic_array<std::uint8_t>& data, TransferFlags flags);
