#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the response-header fuzz target and its corpus replay share: the bytes are
// parsed as the header text of a response. The parsed map must write as header text that
// parses back to the same map. True when that promise holds.
bool ParseResponseHeadersFuzzInput(const std::uint8_t* data, std::size_t size);
