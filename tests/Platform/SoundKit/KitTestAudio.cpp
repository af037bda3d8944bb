#include "tests/Platform/SoundKit/KitTestAudio.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Velta::SoundKit::Test
{
std::vector<float> Tone(float frequency, int rate, float seconds, int channels, float amplitude)
{
    size_t frames = size_t(seconds * float(rate));
    std::vector<float> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] =
                amplitude * std::sin(2.0f * 3.14159265f * frequency * float(i) / float(rate));
    return out;
}

namespace
{
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
} // namespace

std::vector<uint8_t> MakeWav(const std::vector<float>& samples, int channels, int rate, int bits, int tag)
{
    std::vector<uint8_t> data;
    for (float s : samples)
    {
        float c = std::fmax(-1.0f, std::fmin(1.0f, s));
        if (tag == 3)
        {
            uint32_t word;
            std::memcpy(&word, &s, 4);
            Put32(data, word);
        }
        else if (bits == 8)
            data.push_back(uint8_t(int(std::lround(c * 127.0f)) + 128));
        else if (bits == 16)
            Put16(data, uint16_t(int16_t(std::lround(c * 32767.0f))));
        else if (bits == 24)
        {
            int32_t v = int32_t(std::lround(c * 8388607.0f));
            data.push_back(uint8_t(v));
            data.push_back(uint8_t(v >> 8));
            data.push_back(uint8_t(v >> 16));
        }
        else
            Put32(data, uint32_t(int32_t(std::llround(double(c) * 2147483647.0))));
    }
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    Put32(out, uint32_t(36 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, uint16_t(tag));
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(rate));
    Put32(out, uint32_t(rate * channels * bits / 8));
    Put16(out, uint16_t(channels * bits / 8));
    Put16(out, uint16_t(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> MakeOgg(const std::vector<float>& samples, int channels, int rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.6f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    std::vector<uint8_t> out;
    auto flushPage = [&](ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        flushPage(page);
    size_t frames = samples.size() / size_t(channels);
    for (size_t at = 0;; at += 1024)
    {
        size_t count = at < frames ? std::min<size_t>(1024, frames - at) : 0;
        if (count)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)];
        }
        vorbis_analysis_wrote(&dsp, int(count));
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    flushPage(page);
            }
        }
        if (!count)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        flushPage(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = ::testing::TempDir() + "/soundkit-" + std::to_string(getpid()) + "-" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file)
    {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

float Rms(const float* samples, size_t frames, int channels, int channel)
{
    double sum = 0;
    for (size_t i = 0; i < frames; ++i)
    {
        double v = samples[i * size_t(channels) + size_t(channel)];
        sum += v * v;
    }
    return frames ? float(std::sqrt(sum / double(frames))) : 0.0f;
}

namespace
{
Result CaptureRead(DSPState* state, float* in, float* out, unsigned int length, int inchannels, int)
{
    void* data = nullptr;
    state->instance->getUserData(&data);
    auto* captured = static_cast<std::vector<float>*>(data);
    captured->insert(captured->end(), in, in + size_t(length) * size_t(inchannels));
    std::memcpy(out, in, sizeof(float) * length * size_t(inchannels));
    return kOk;
}
} // namespace

void KitSystem::SetUp()
{
    ASSERT_EQ(SystemCreate(&m_System), kOk);
    ASSERT_EQ(m_System->setOutput(kOutputNoSoundNRT), kOk);
    ASSERT_EQ(m_System->setSoftwareFormat(kRate, kFormatPCMFloat, 0, 8, kResampleLinear), kOk);
    ASSERT_EQ(m_System->setDSPBufferSize(kBlock, 4), kOk);
    ASSERT_EQ(m_System->init(64, 0, nullptr), kOk);
    ASSERT_EQ(m_System->getMasterChannelGroup(&m_Master), kOk);
    DSPDescription description{};
    std::strcpy(description.name, "Capture");
    description.read = CaptureRead;
    description.userdata = &m_Captured;
    ASSERT_EQ(m_System->createDSP(&description, &m_Capture), kOk);
    ASSERT_EQ(m_Master->addDSP(m_Capture, nullptr), kOk);
}

void KitSystem::TearDown()
{
    if (m_System)
        EXPECT_EQ(m_System->release(), kOk);
}

std::vector<float> KitSystem::Mix(unsigned int blocks)
{
    m_Captured.clear();
    EXPECT_EQ(m_System->mixBlocks(blocks), kOk);
    return m_Captured;
}

Sound* KitSystem::CreateFromMemory(const std::vector<uint8_t>& bytes, Mode mode, Result expected)
{
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(bytes.size());
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(bytes.data()), mode | kModeOpenMemory, &info, &sound),
              expected);
    return sound;
}
} // namespace Velta::SoundKit::Test
