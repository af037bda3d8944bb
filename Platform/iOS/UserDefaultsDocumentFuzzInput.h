#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the preferences-file fuzz target and its corpus replay share: the bytes are
// read as a user-defaults document. A refused document must leave the caller's values as they
// were and say why; a read one is written again, and that text must read back and write to
// itself.
enum class UserDefaultsDocumentFuzzResult
{
    kRead,
    kRefused,
    kBrokenPromise,
};

UserDefaultsDocumentFuzzResult ReadUserDefaultsDocumentFuzzInput(const std::uint8_t* data,
                                                                 std::size_t size);
