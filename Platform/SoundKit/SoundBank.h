#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velta::SoundKit
{
// The resource container of encoded sounds (kSoundTypeBank). Little-endian:
//   "VSBK"                      magic, 4 bytes
//   u32 version                 1
//   u32 count                   number of sub-sounds
//   count x { u32 type, u32 offset, u32 size }
//                               the sub-sound's SoundType (WAV, Ogg Vorbis, ...) and its
//                               encoded bytes, offset counted from the start of the container
//   the encoded bytes
// Every entry must lie inside the container; the kit answers kErrFileBad otherwise.
struct SoundBankEntry
{
    int type;                  // SoundType of the encoded bytes
    std::vector<uint8_t> data; // the whole encoded file (a WAV, an Ogg Vorbis stream, ...)
};

constexpr uint32_t kSoundBankVersion = 1;
constexpr uint32_t kSoundBankMaxEntries = 4096;

// The container's bytes for the given sub-sounds, in order.
std::vector<uint8_t> WriteSoundBank(const std::vector<SoundBankEntry>& entries);
} // namespace Velta::SoundKit
