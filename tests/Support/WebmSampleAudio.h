#pragma once

#include "tests/Support/WebmSample.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

// WebM movies with a sound track: a sine tone encoded with libvorbisenc, its headers laced
// into the track's codec private data and its packets in blocks of track 2.
namespace WebmSample
{
struct VorbisTone
{
    Bytes codecPrivate;
    // Each packet with the time in milliseconds at which its samples begin.
    std::vector<std::pair<int, Bytes>> packets;
};

inline Bytes PacketBytes(const ogg_packet& packet)
{
    return Bytes(packet.packet, packet.packet + packet.bytes);
}

// Xiph lacing: the packet count less one, the sizes of all but the last, the packets.
inline Bytes XiphLaced(const std::vector<Bytes>& packets)
{
    Bytes out = {static_cast<std::uint8_t>(packets.size() - 1)};
    for (std::size_t i = 0; i + 1 < packets.size(); ++i)
    {
        std::size_t size = packets[i].size();
        for (; size >= 255; size -= 255)
            out.push_back(255);
        out.push_back(static_cast<std::uint8_t>(size));
    }
    for (const Bytes& packet : packets)
        out.insert(out.end(), packet.begin(), packet.end());
    return out;
}

// `seconds` of a sine of the frequency and amplitude, the same on every channel.
inline VorbisTone EncodeVorbisTone(int channels, int rate, double frequency, double seconds, double amplitude)
{
    VorbisTone tone;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.6f) != 0)
        return tone;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    tone.codecPrivate = XiphLaced({PacketBytes(header), PacketBytes(headerComment), PacketBytes(headerCode)});
    const auto total = static_cast<long>(seconds * rate);
    long written = 0;
    std::int64_t lastGranule = 0;
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                tone.packets.emplace_back(int(1000 * lastGranule / rate), PacketBytes(packet));
                lastGranule = std::max<std::int64_t>(lastGranule, packet.granulepos);
            }
        }
    };
    while (written < total)
    {
        const long count = std::min<long>(1024, total - written);
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        for (long i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = float(amplitude * std::sin(2 * 3.14159265358979323846 * frequency *
                                                         double(written + i) / rate));
        written += count;
        vorbis_analysis_wrote(&dsp, int(count));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return tone;
}

// Track 2: an audio track of the codec with the codec private data.
inline Bytes AudioTrackEntry(int channels, int rate, const Bytes& codecPrivate, const std::string& codec = "A_VORBIS")
{
    const Bytes audio = Element(0xE1, Join({Float(0xB5, double(rate)), Unsigned(0x9F, std::uint64_t(channels))}));
    return Element(0xAE, Join({Unsigned(0xD7, 2), Unsigned(0x73C5, 2), Unsigned(0x83, 2), Text(0x86, codec),
                               Element(0x63A2, codecPrivate), audio}));
}

inline Bytes AudioBlocks(const VorbisTone& tone)
{
    Bytes blocks;
    for (const auto& [time, packet] : tone.packets)
    {
        const Bytes block = SimpleBlock(static_cast<std::int16_t>(time), packet, 2);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    return blocks;
}

// `count` frames of 32 x 32 pictures at 10 a second with the tone as their sound.
inline Bytes MovieWithTone(int count, int channels, int rate, double frequency, double amplitude = 0.5)
{
    const VorbisTone tone = EncodeVorbisTone(channels, rate, frequency, count / 10.0, amplitude);
    return Movie(EncodeFrames(count), "V_VP8", AudioTrackEntry(channels, rate, tone.codecPrivate), AudioBlocks(tone));
}
} // namespace WebmSample
