#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the command-line fuzz target and its corpus replay share: the bytes are split
// at NUL bytes into the arguments after the program name (at most 64 of them) and parsed as
// the player's command line.
enum class PlayerCommandLineFuzzResult
{
    kAccepted,
    kRefused,
    // What the command line promises is broken: an accepted line has no error and every value
    // within its option's limits, a refused one names its error.
    kBroken,
};

PlayerCommandLineFuzzResult ParsePlayerCommandLineFuzzInput(const std::uint8_t* data,
                                                            std::size_t size);
