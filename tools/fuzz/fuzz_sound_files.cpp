// Feeds arbitrary bytes to the sound kit's readers behind sound creation (WAV, Ogg Vorbis,
// MPEG, tracker modules and the resource container) and aborts when the kit breaks its
// promise (SoundFileFuzzInput.h). The seed corpus is tests/data/fuzz/sound_files.
#include "Platform/SoundKit/SoundFileFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ReadSoundFileFuzzInput(data, size) == SoundFileFuzzResult::kBrokenPromise)
        std::abort();
    return 0;
}
