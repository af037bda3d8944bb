#pragma once

class TypeTreeSafeReadTransfer;

// Reads the stored value at the data position of the transfer's current entry (the node that
// BeginNode just pushed), with the stored type's width and byte order, writes the converted
// value to the destination and returns 1.
using ConversionFunction = int (*)(void* destination, TypeTreeSafeReadTransfer& transfer);

// Conversions of stored field types to the types the running code asks for, keyed by
// (stored type name, requested type name). Created at start-up (label Serialization), or on
// the first registration before that; filled during start-up and only read afterwards.
void RegisterConverter(const char* storedType, const char* requestedType,
                       ConversionFunction function);
// The conversion for the pair, or null.
ConversionFunction FindConverter(const char* storedType, const char* requestedType);

// The conversions that every serialized file needs: among the integer types and bool,
// float <-> double, int -> float, and stored persistent type ids (16 and 32 bits) to "Type*"
// (a pointer to the type record). Registered when the runtime starts.
void RegisterBuiltinConverters();
