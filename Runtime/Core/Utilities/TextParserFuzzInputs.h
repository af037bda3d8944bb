#pragma once

#include <cstddef>
#include <cstdint>

// The entries that the fuzz targets of the core's text parsers and their corpus replays share.
// Each takes the bytes as one NUL-terminated text (a NUL among them ends it, as it would for any
// caller), runs the parsers of its family on it and checks what they promise. The result is
// false when a promise is broken; the fuzz targets abort then.

// Numbers: ParseLong, ParseUInt64, StringToFloat (its count of consumed characters stays
// within the text and the consumed part alone reads the same), HexToBytes (bytes turned into
// hexadecimal and back are unchanged).
bool ReadNumberTextFuzzInput(const std::uint8_t* data, std::size_t size);

// Engine versions: ParseVersion logs at most one error, and a version that parsed without one
// reads back the same from its own text.
bool ReadVersionTextFuzzInput(const std::uint8_t* data, std::size_t size);

// HTML colours: a refused text leaves opaque white, and a parsed colour reads back the same from
// its "#RRGGBBAA" text.
bool ReadHtmlColorFuzzInput(const std::uint8_t* data, std::size_t size);

// Splitting, trimming, the URL scheme test and the comparisons. The first byte is the
// separator and the second the maximum number of parts (as a signed byte) of SplitByChar; the
// rest is the text, whose halves are also compared with each other.
bool ReadTextUtilitiesFuzzInput(const std::uint8_t* data, std::size_t size);
