#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The two-letter code of a system language number (0 Afrikaans "af" to 39 Vietnamese "vi");
// the empty text for any other number, among them the two Chinese script variants and the
// unknown language.
basic_string SystemLanguageCode(std::int32_t language);

// The code of the device's system language (analytics sessions report it).
basic_string SystemLanguageCodeOfDevice();
