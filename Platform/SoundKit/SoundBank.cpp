#include "Platform/SoundKit/SoundBank.h"

#include <cstring>

namespace Velta::SoundKit
{
namespace
{
void PutLe32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
} // namespace

std::vector<uint8_t> WriteSoundBank(const std::vector<SoundBankEntry>& entries)
{
    std::vector<uint8_t> out;
    out.insert(out.end(), {'V', 'S', 'B', 'K'});
    PutLe32(out, kSoundBankVersion);
    PutLe32(out, uint32_t(entries.size()));
    uint32_t offset = uint32_t(12 + 12 * entries.size());
    for (const SoundBankEntry& entry : entries)
    {
        PutLe32(out, uint32_t(entry.type));
        PutLe32(out, offset);
        PutLe32(out, uint32_t(entry.data.size()));
        offset += uint32_t(entry.data.size());
    }
    for (const SoundBankEntry& entry : entries)
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    return out;
}
} // namespace Velta::SoundKit
