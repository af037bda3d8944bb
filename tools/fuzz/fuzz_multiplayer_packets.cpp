// Feeds arbitrary bytes to the multiplayer layer's packet readers and aborts when a broken
// promise of MultiplayerPacketFuzzInput.h shows. The seed corpus is
// tests/data/fuzz/multiplayer_packets.
#include "Runtime/Web/Multiplayer/MultiplayerPacketFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ParseMultiplayerPacketFuzzInput(data, size))
        std::abort();
    return 0;
}
