// Feeds arbitrary bytes to the reader of the preferences file (the user-defaults document that
// PlayerPrefs reads through the platform store) and aborts when a refused file changes the
// values or a read one does not write and read back to itself (UserDefaultsDocumentFuzzInput.h).
// The seed corpus is tests/data/fuzz/player_prefs.
#include "Platform/iOS/UserDefaultsDocumentFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ReadUserDefaultsDocumentFuzzInput(data, size) ==
        UserDefaultsDocumentFuzzResult::kBrokenPromise)
        std::abort();
    return 0;
}
