#pragma once

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Small WebM movies made by the tests themselves: VP8 frames from libvpx's encoder in a file
// written element by element.
namespace WebmSample
{
using Bytes = std::vector<std::uint8_t>;

// A WebM writer just big enough for the tests: elements with 8-byte sizes.
inline void Id(Bytes& out, std::uint32_t id)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0 || shift == 0)
            out.push_back(static_cast<std::uint8_t>(id >> shift));
}

inline Bytes Element(std::uint32_t id, const Bytes& body)
{
    Bytes out;
    Id(out, id);
    out.push_back(0x01);
    for (int shift = 48; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(body.size()) >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes Unsigned(std::uint32_t id, std::uint64_t value)
{
    Bytes body;
    for (int shift = 56; shift >= 0; shift -= 8)
        body.push_back(static_cast<std::uint8_t>(value >> shift));
    return Element(id, body);
}

inline Bytes Text(std::uint32_t id, const std::string& text)
{
    return Element(id, Bytes(text.begin(), text.end()));
}

inline Bytes Float(std::uint32_t id, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return Unsigned(id, bits);
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes SimpleBlock(std::int16_t timecode, const Bytes& frame, std::uint8_t track = 1)
{
    Bytes body = {static_cast<std::uint8_t>(0x80 | track), static_cast<std::uint8_t>(timecode >> 8),
                  static_cast<std::uint8_t>(timecode), 0x80};
    body.insert(body.end(), frame.begin(), frame.end());
    return Element(0xA3, body);
}

// `count` VP8 frames at 10 frames a second. Small pictures (32 x 32) are each a different
// flat grey (40, 100, 160, ...); larger ones a diagonal luma ramp that moves each frame, which
// the encoder codes in real-time mode. No frames when the encoder refuses.
inline std::vector<Bytes> EncodeFrames(int count, unsigned width = 32, unsigned height = 32)
{
    const bool flat = width * height <= 32 * 32;
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return {};
    config.g_w = width;
    config.g_h = height;
    config.g_timebase = {1, 10};
    config.g_lag_in_frames = 0;
    vpx_codec_ctx_t encoder;
    if (vpx_codec_enc_init(&encoder, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return {};
    vpx_image_t image;
    vpx_img_alloc(&image, VPX_IMG_FMT_I420, width, height, 1);
    std::vector<Bytes> frames;
    bool encoded = true;
    for (int i = 0; i <= count && encoded; ++i)
    {
        const bool flush = i == count;
        if (!flush)
        {
            for (unsigned y = 0; y < height; ++y)
                for (unsigned x = 0; x < width; ++x)
                    image.planes[0][y * unsigned(image.stride[0]) + x] =
                        flat ? std::uint8_t(40 + 60 * i) : std::uint8_t(x + y + 7 * unsigned(i));
            std::memset(image.planes[1], 128, std::size_t(image.stride[1]) * ((height + 1) / 2));
            std::memset(image.planes[2], 128, std::size_t(image.stride[2]) * ((height + 1) / 2));
        }
        encoded = vpx_codec_encode(&encoder, flush ? nullptr : &image, i, 1, 0,
                                   flat ? VPX_DL_GOOD_QUALITY : VPX_DL_REALTIME) == VPX_CODEC_OK;
        vpx_codec_iter_t iterator = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&encoder, &iterator))
            if (packet->kind == VPX_CODEC_CX_FRAME_PKT)
            {
                const auto* data = static_cast<const std::uint8_t*>(packet->data.frame.buf);
                frames.emplace_back(data, data + packet->data.frame.sz);
            }
    }
    vpx_img_free(&image);
    vpx_codec_destroy(&encoder);
    return encoded ? frames : std::vector<Bytes>();
}

// The movie of the frames; `audioTrack` (a track entry) and `audioBlocks` (its simple blocks)
// add a second track.
inline Bytes Movie(const std::vector<Bytes>& frames, const std::string& codec = "V_VP8", const Bytes& audioTrack = {},
                   const Bytes& audioBlocks = {})
{
    const Bytes header = Element(0x1A45DFA3, Join({Unsigned(0x4286, 1), Unsigned(0x42F7, 1), Unsigned(0x42F2, 4),
                                                   Unsigned(0x42F3, 8), Text(0x4282, "webm"), Unsigned(0x4287, 2),
                                                   Unsigned(0x4285, 2)}));
    const Bytes info = Element(0x1549A966, Join({Unsigned(0x2AD7B1, 1000000), Float(0x4489, 100.0 * frames.size())}));
    const Bytes video = Element(0xE0, Join({Unsigned(0xB0, 32), Unsigned(0xBA, 32)}));
    const Bytes videoTrack = Element(0xAE, Join({Unsigned(0xD7, 1), Unsigned(0x73C5, 1), Unsigned(0x83, 1),
                                                 Text(0x86, codec), video}));
    const Bytes tracks = Element(0x1654AE6B, Join({videoTrack, audioTrack}));
    Bytes cluster = Unsigned(0xE7, 0);
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const Bytes block = SimpleBlock(static_cast<std::int16_t>(100 * i), frames[i]);
        cluster.insert(cluster.end(), block.begin(), block.end());
    }
    cluster.insert(cluster.end(), audioBlocks.begin(), audioBlocks.end());
    return Join({header, Element(0x18538067, Join({info, tracks, Element(0x1F43B675, cluster)}))});
}

} // namespace WebmSample
