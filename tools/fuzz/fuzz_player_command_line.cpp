// Fuzzes the player's command line: the input is split at NUL bytes into arguments, parsed,
// and the result checked against the limits of every option (PlayerCommandLineFuzzInput.h).
// The seed corpus is tests/data/fuzz/player_command_line.
#include "Classes/PlayerCommandLineFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ParsePlayerCommandLineFuzzInput(data, size) == PlayerCommandLineFuzzResult::kBroken)
        std::abort();
    return 0;
}
