#pragma once

#include <cstdint>

// The option word at the head of every transfer. It is fixed when the transfer is made and
// handed unchanged to every transfer function; the transfers themselves interpret only
// kTransferNoFieldIndexForMarkedNodes and kTransferSwapEndianess, the other bits are tested by the
// per-class transfer functions.
using TransferFlags = std::uint32_t;

// Object references are stored as file references (set, with kTransferReadFromSerializedFile,
// by the serialized-file reader on every object it reads).
inline constexpr TransferFlags kTransferSerializedFileReferences = 0x1;
// Type-tree building gives no field index to nodes with the meta flag kMetaNoFieldIndex.
inline constexpr TransferFlags kTransferNoFieldIndexForMarkedNodes = 0x20;
// No serialization callbacks run.
inline constexpr TransferFlags kTransferNoSerializationCallbacks = 0x80;
inline constexpr TransferFlags kTransferReadFromSerializedFile = 0x100;
// The data was written with the opposite byte order.
inline constexpr TransferFlags kTransferSwapEndianess = 0x200;
// The current type tree is built to be compared with a stored one.
inline constexpr TransferFlags kTransferTypeTreeForComparison = 0x2000;
// The in-memory object copy: its write pass skips object references.
inline constexpr TransferFlags kTransferSkipObjectReferences = 0x4000;
// The read runs on a loading thread.
inline constexpr TransferFlags kTransferLoadingThread = 0x800000;
// Readers keep texel data that a non-readable texture would otherwise give up after upload.
inline constexpr TransferFlags kTransferKeepTextureData = 0x1000000;
