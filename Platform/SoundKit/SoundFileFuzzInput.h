#pragma once

#include <cstddef>
#include <cstdint>

// What the readers behind sound creation made of arbitrary bytes: the first byte picks how the
// sound is made (sample or stream, the suggested type), the rest is the file. A file that
// opens must describe a playable sound and play a few blocks; a file that does not must be
// refused with one of the kit's file codes. Anything else breaks the kit's promise.
enum class SoundFileFuzzResult
{
    kOpened,
    kRefused,
    kBrokenPromise,
};

SoundFileFuzzResult ReadSoundFileFuzzInput(const std::uint8_t* data, std::size_t size);
