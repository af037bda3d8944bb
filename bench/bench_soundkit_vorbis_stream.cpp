// Decoding a 60 s stereo Vorbis clip through the sound kit's stream path (a stream sound
// created from memory, decoded by libvorbisfile and read out with readData as interleaved
// blocks) against an ov_read_float loop over the same bytes that hands on the same
// interleaved blocks. Target: the kit within 1.1x of the loop.
//
// Checked after the runs: both sides decode every frame of the clip, and the kit's frames are
// the loop's frames.

#include "Platform/SoundKit/SoundKit.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Velta::SoundKit;

namespace
{
constexpr int kRate = 44100;
constexpr int kSeconds = 60;

std::vector<uint8_t> EncodeClip()
{
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 2, kRate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    std::vector<uint8_t> out;
    ogg_page page;
    auto flush = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet a, b, c;
    vorbis_analysis_headerout(&dsp, &comment, &a, &b, &c);
    ogg_stream_packetin(&stream, &a);
    ogg_stream_packetin(&stream, &b);
    ogg_stream_packetin(&stream, &c);
    while (ogg_stream_flush(&stream, &page))
        flush();
    const int total = kRate * kSeconds;
    for (int at = 0;; at += 4096)
    {
        int count = at < total ? std::min(4096, total - at) : 0;
        if (count)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i)
            {
                float t = float(at + i) / kRate;
                buffer[0][i] = 0.3f * std::sin(6.2831853f * 440.0f * t) + 0.05f * std::sin(6.2831853f * 3100.0f * t);
                buffer[1][i] = 0.3f * std::sin(6.2831853f * 660.0f * t);
            }
        }
        vorbis_analysis_wrote(&dsp, count);
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    flush();
            }
        }
        if (!count)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        flush();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t>* g_Clip = nullptr;
System* g_System = nullptr;

struct Decoded
{
    uint64_t frames = 0;
    double sum = 0;
};

Decoded KitDecode(std::vector<float>* keep = nullptr)
{
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(g_Clip->size());
    Sound* sound = nullptr;
    Decoded result;
    if (g_System->createStream(reinterpret_cast<const char*>(g_Clip->data()), kModeOpenMemory | kMode2D, &info,
                               &sound) != kOk)
        return result;
    static std::vector<float> block(8192 * 2);
    unsigned int read = 0;
    while (sound->readData(block.data(), unsigned(block.size() * 4), &read) == kOk && read)
    {
        size_t frames = read / 8;
        result.frames += frames;
        result.sum += block[0];
        if (keep)
            keep->insert(keep->end(), block.begin(), block.begin() + frames * 2);
    }
    sound->release();
    return result;
}

struct MemorySource
{
    const uint8_t* data;
    size_t size;
    size_t at;
};

size_t ReadMemory(void* buffer, size_t size, size_t count, void* source)
{
    MemorySource* m = static_cast<MemorySource*>(source);
    size_t bytes = std::min(size * count, m->size - m->at);
    std::memcpy(buffer, m->data + m->at, bytes);
    m->at += bytes;
    return size ? bytes / size : 0;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    MemorySource* m = static_cast<MemorySource*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->at) : int64_t(m->size);
    if (base + offset < 0 || base + offset > int64_t(m->size))
        return -1;
    m->at = size_t(base + offset);
    return 0;
}

long TellMemory(void* source)
{
    return long(static_cast<MemorySource*>(source)->at);
}

Decoded LoopDecode(std::vector<float>* keep = nullptr)
{
    MemorySource source{g_Clip->data(), g_Clip->size(), 0};
    OggVorbis_File file;
    Decoded result;
    if (ov_open_callbacks(&source, &file, nullptr, 0, ov_callbacks{ReadMemory, SeekMemory, nullptr, TellMemory}) != 0)
        return result;
    float** pcm = nullptr;
    int link = 0;
    long count;
    static std::vector<float> block(8192 * 2);
    while ((count = ov_read_float(&file, &pcm, 8192, &link)) > 0)
    {
        for (long i = 0; i < count; ++i)
        {
            block[size_t(i) * 2] = pcm[0][i];
            block[size_t(i) * 2 + 1] = pcm[1][i];
        }
        result.frames += uint64_t(count);
        result.sum += block[0];
        if (keep)
            keep->insert(keep->end(), block.begin(), block.begin() + count * 2);
    }
    ov_clear(&file);
    return result;
}

void BM_KitVorbisStream(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(KitDecode());
}

void BM_OvReadFloatLoop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoopDecode());
}

BENCHMARK(BM_KitVorbisStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OvReadFloatLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    std::vector<uint8_t> clip = EncodeClip();
    g_Clip = &clip;
    SystemCreate(&g_System);
    g_System->setOutput(kOutputNoSoundNRT);
    g_System->init(8, 0, nullptr);
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 9;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        std::vector<float> kit, loop;
        Decoded a = KitDecode(&kit), b = LoopDecode(&loop);
        reporter.CheckResult("both sides decode the whole clip",
                             a.frames == uint64_t(kRate) * kSeconds && b.frames == a.frames);
        reporter.CheckResult("the kit's frames are the loop's frames", kit == loop);
        reporter.CheckAtMost("60 s Vorbis stream: ratio_vs_ov_read_float (kit time / loop time)",
                             reporter.Ratio("BM_KitVorbisStream", "BM_OvReadFloatLoop"), 1.1);
    }
    g_System->release();
    return ran ? reporter.ExitCode() : 1;
}
