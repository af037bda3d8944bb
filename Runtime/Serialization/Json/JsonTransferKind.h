#pragma once

class JsonReadTransfer;
class JsonWriteTransfer;

// Whether a transfer kind is one of the JSON transfers, for the few value types whose JSON form
// differs from their binary one.
template <class TransferFunction>
inline constexpr bool kIsJsonTransfer = false;
template <>
inline constexpr bool kIsJsonTransfer<JsonReadTransfer> = true;
template <>
inline constexpr bool kIsJsonTransfer<JsonWriteTransfer> = true;
