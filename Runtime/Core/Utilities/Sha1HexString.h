#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstddef>

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal characters; label String.
basic_string Sha1HexString(const void* data, size_t length);
