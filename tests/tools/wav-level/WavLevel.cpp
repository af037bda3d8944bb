// Checks the level of a WAV file that the player wrote: each channel's RMS over the file
// (after a lead-in) against an expected RMS, within a tolerance in decibels.
//
//     velta-wav-level FILE EXPECTED_RMS TOLERANCE_DB [LEAD_IN_SECONDS]
//
// Reads 32-bit float and 16-bit PCM files. Prints each channel's level; exit code 0 when every
// channel is within the tolerance, 1 when not or when the file is not a WAV it can read (a
// message names the file and what was wrong), 2 for a wrong command line.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct WavData
{
    int tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::uint8_t> samples;
};

std::uint32_t Le32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* at) { return std::uint16_t(at[0] | at[1] << 8); }

bool ReadWav(const std::vector<std::uint8_t>& bytes, WavData& wav, std::string& error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::uint32_t size = Le32(bytes.data() + at + 4);
        if (size > bytes.size() - at - 8)
        {
            error = "the chunk at byte " + std::to_string(at) + " runs past the end of the file";
            return false;
        }
        const std::uint8_t* body = bytes.data() + at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16)
        {
            wav.tag = Le16(body);
            wav.channels = Le16(body + 2);
            wav.rate = int(Le32(body + 4));
            wav.bits = Le16(body + 14);
            haveFormat = true;
        }
        else if (std::memcmp(bytes.data() + at, "data", 4) == 0)
        {
            wav.samples.assign(body, body + size);
            if (!haveFormat)
                break;
            const bool known = (wav.tag == 3 && wav.bits == 32) || (wav.tag == 1 && wav.bits == 16);
            if (!known || wav.channels <= 0 || wav.rate <= 0)
            {
                error = "the format is neither 32-bit float nor 16-bit PCM";
                return false;
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    error = "no format chunk before the data chunk";
    return false;
}

float Sample(const WavData& wav, std::size_t index)
{
    if (wav.bits == 32)
    {
        float value;
        std::memcpy(&value, wav.samples.data() + index * 4, 4);
        return value;
    }
    return float(std::int16_t(Le16(wav.samples.data() + index * 2))) / 32768.0f;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5)
    {
        std::fprintf(stderr, "usage: velta-wav-level FILE EXPECTED_RMS TOLERANCE_DB "
                             "[LEAD_IN_SECONDS]\n");
        return 2;
    }
    const double expected = std::atof(argv[2]);
    const double tolerance = std::atof(argv[3]);
    const double leadIn = argc == 5 ? std::atof(argv[4]) : 0.0;
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    WavData wav;
    std::string error = file ? "" : "cannot be read";
    if (!error.empty() || !ReadWav(bytes, wav, error))
    {
        std::fprintf(stderr, "velta-wav-level: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::size_t frames = wav.samples.size() / std::size_t(wav.channels * wav.bits / 8);
    const std::size_t first = std::size_t(leadIn * wav.rate);
    if (expected <= 0 || first >= frames)
    {
        std::fprintf(stderr, "velta-wav-level: %s: %zu frames, none after the lead-in of %zu\n",
                     argv[1], frames, first);
        return 1;
    }
    bool within = true;
    for (int channel = 0; channel < wav.channels; ++channel)
    {
        double sum = 0;
        for (std::size_t frame = first; frame < frames; ++frame)
        {
            const double value = Sample(wav, frame * std::size_t(wav.channels) + std::size_t(channel));
            sum += value * value;
        }
        const double rms = std::sqrt(sum / double(frames - first));
        const double off = rms > 0 ? 20.0 * std::log10(rms / expected) : -INFINITY;
        std::printf("channel %d: RMS %.6f, %+.2f dB from %.6f\n", channel, rms, off, expected);
        within = within && std::fabs(off) <= tolerance;
    }
    return within ? 0 : 1;
}
