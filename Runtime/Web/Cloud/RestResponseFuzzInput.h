#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the REST response fuzz target and its corpus replay share: the bytes up to
// the first NUL are a response's header text, the bytes after it (when there is a NUL) its
// error text. Every stored header name must be upper-cased and free of line breaks, and a
// response without an error text must have a code. True when those promises hold.
bool ParseRestResponseFuzzInput(const std::uint8_t* data, std::size_t size);
