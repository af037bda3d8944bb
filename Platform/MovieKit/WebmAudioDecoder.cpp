#include "Platform/MovieKit/WebmAudioDecoder.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>

namespace
{
// Splits codec private data laced the Xiph way (a count byte less one, the sizes of all but
// the last packet as runs of 255 ended by a smaller byte, then the packets) into its packets.
bool SplitXiphLacing(const std::vector<std::uint8_t>& data, std::vector<std::vector<std::uint8_t>>& packets)
{
    if (data.empty())
        return false;
    const std::size_t count = std::size_t(data[0]) + 1;
    std::size_t position = 1;
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        std::size_t size = 0;
        while (position < data.size() && data[position] == 255)
            size += data[position++];
        if (position >= data.size())
            return false;
        sizes.push_back(size + data[position++]);
    }
    std::size_t laced = 0;
    for (std::size_t size : sizes)
        laced += size;
    if (laced > data.size() - position)
        return false;
    sizes.push_back(data.size() - position - laced);
    for (std::size_t size : sizes)
    {
        packets.emplace_back(data.begin() + std::ptrdiff_t(position), data.begin() + std::ptrdiff_t(position + size));
        position += size;
    }
    return true;
}

ogg_packet PacketOf(std::vector<std::uint8_t>& bytes, long number)
{
    ogg_packet packet{};
    packet.packet = bytes.data();
    packet.bytes = static_cast<long>(bytes.size());
    packet.b_o_s = number == 0 ? 1 : 0;
    packet.packetno = number;
    return packet;
}
} // namespace

struct WebmAudioDecoder::State
{
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool synthesis = false;
    long packetNumber = 3;

    State()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~State()
    {
        if (synthesis)
        {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

WebmAudioDecoder::WebmAudioDecoder() = default;
WebmAudioDecoder::~WebmAudioDecoder() = default;

bool WebmAudioDecoder::Start(const std::string& codec, const std::vector<std::uint8_t>& codecPrivate,
                             std::string* error)
{
    auto fail = [&](const std::string& reason) {
        m_State.reset();
        if (error != nullptr)
            *error = reason;
        return false;
    };
    m_State.reset();
    if (codec != "A_VORBIS")
        return fail("the audio codec '" + codec + "' cannot be decoded");
    std::vector<std::vector<std::uint8_t>> headers;
    if (!SplitXiphLacing(codecPrivate, headers) || headers.size() != 3)
        return fail("the Vorbis headers of the audio track are not three laced packets");
    auto state = std::make_unique<State>();
    for (long i = 0; i < 3; ++i)
    {
        ogg_packet packet = PacketOf(headers[std::size_t(i)], i);
        if (vorbis_synthesis_headerin(&state->info, &state->comment, &packet) != 0)
            return fail("Vorbis header " + std::to_string(i + 1) + " of the audio track does not parse");
    }
    if (state->info.channels <= 0 || state->info.rate <= 0)
        return fail("the Vorbis audio track has no channels or no sample rate");
    if (vorbis_synthesis_init(&state->dsp, &state->info) != 0)
        return fail("the Vorbis decoder could not be started");
    vorbis_block_init(&state->dsp, &state->block);
    state->synthesis = true;
    m_Channels = state->info.channels;
    m_SampleRate = static_cast<int>(state->info.rate);
    m_State = std::move(state);
    return true;
}

bool WebmAudioDecoder::Decode(const std::vector<std::uint8_t>& bytes, std::vector<float>& frames, std::string* error)
{
    if (m_State == nullptr || bytes.empty())
        return m_State != nullptr;
    // libvorbis only reads the packet it is given.
    ogg_packet packet = PacketOf(const_cast<std::vector<std::uint8_t>&>(bytes), m_State->packetNumber++);
    const int result = vorbis_synthesis(&m_State->block, &packet);
    if (result != 0 || vorbis_synthesis_blockin(&m_State->dsp, &m_State->block) != 0)
    {
        if (error != nullptr)
            *error = "an audio packet could not be decoded (Vorbis result " + std::to_string(result) + ")";
        return false;
    }
    float** pcm = nullptr;
    int count = 0;
    while ((count = vorbis_synthesis_pcmout(&m_State->dsp, &pcm)) > 0)
    {
        const std::size_t first = frames.size();
        frames.resize(first + std::size_t(count) * std::size_t(m_Channels));
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < m_Channels; ++c)
                frames[first + std::size_t(i) * std::size_t(m_Channels) + std::size_t(c)] =
                    std::isfinite(pcm[c][i]) ? std::clamp(pcm[c][i], -1.0f, 1.0f) : 0.0f;
        vorbis_synthesis_read(&m_State->dsp, count);
    }
    return true;
}
