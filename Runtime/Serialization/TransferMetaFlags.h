#pragma once

#include <cstdint>

// Meta flags of one field, handed to the transfer with the field.
using TransferMetaFlags = std::uint32_t;

inline constexpr TransferMetaFlags kMetaNone = 0;
// An object reference that keeps what it refers to in use (dependency collection follows it).
inline constexpr TransferMetaFlags kMetaStrongReference = 0x40;
// The node takes no field index when the transfer carries kTransferNoFieldIndexForMarkedNodes.
inline constexpr TransferMetaFlags kMetaNoFieldIndex = 0x1000;
// The field's data is followed by alignment to a multiple of 4.
inline constexpr TransferMetaFlags kMetaAlignBytes = 0x4000;
// Some descendant of the node carries kMetaAlignBytes.
inline constexpr TransferMetaFlags kMetaAnyChildAlignsBytes = 0x8000;
