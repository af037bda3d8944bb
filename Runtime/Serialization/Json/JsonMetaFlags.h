#pragma once

#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

// Meta flags of fields that change their JSON form. They hold for the field and everything
// nested in it.

// A UInt8 field is written as true or false, and read from true or false as 1 or 0.
inline constexpr TransferMetaFlags kMetaJsonByteAsBool = 0x100;
// The field is skipped, in both directions, by a JSON transfer whose options carry
// kJsonTransferSkipMarkedFields.
inline constexpr TransferMetaFlags kMetaJsonSkippable = 0x80000;
// A 64-bit integer is written and read as 16 hexadecimal digits, its bytes in memory order.
inline constexpr TransferMetaFlags kMetaJsonHexadecimal64 = 0x1000000;

// Option bit of the JSON transfers: fields with kMetaJsonSkippable are neither written nor read.
inline constexpr TransferFlags kJsonTransferSkipMarkedFields = 0x2;
// Option bit of JsonWriteTransfer: field names and transferred texts stay valid until the
// document is output, so members refer to them instead of copying them into the document.
inline constexpr TransferFlags kJsonTransferReferenceSourceTexts = 0x40000000;

// Option bit of JsonWriteTransfer::OutputToString: indented text, four spaces per level.
inline constexpr int kJsonOutputIndented = 0x1;
