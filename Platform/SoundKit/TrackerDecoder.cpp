#include "Platform/SoundKit/Decoder.h"

#include <xmp.h>

namespace Velta::SoundKit
{
namespace
{
// libxmp plays whatever its loaders accept, and some loaders keep order entries that name
// patterns the module does not have (or patterns whose tracks are missing); playing those
// writes through a bad pointer inside the library. Such a module is damaged: refuse it.
bool ModuleLinksAreSound(xmp_context context)
{
    xmp_module_info info{};
    xmp_get_module_info(context, &info);
    const xmp_module* module = info.mod;
    if (module == nullptr || module->len < 0 || module->len > XMP_MAX_MOD_LENGTH || module->chn < 1 ||
        module->chn > XMP_MAX_CHANNELS || module->pat < 0 || module->trk < 0)
        return false;
    const int kSkipMarker = 0xFE, kEndMarker = 0xFF;
    for (int i = 0; i < module->len; ++i)
    {
        const int order = module->xxo[i];
        if (order != kSkipMarker && order != kEndMarker && order >= module->pat)
            return false;
    }
    for (int p = 0; p < module->pat; ++p)
    {
        const xmp_pattern* pattern = module->xxp[p];
        if (pattern == nullptr)
            return false;
        for (int c = 0; c < module->chn; ++c)
            if (pattern->index[c] < 0 || pattern->index[c] >= module->trk || module->xxt[pattern->index[c]] == nullptr)
                return false;
    }
    return true;
}

// A tracker module rendered by libxmp as 16-bit stereo at the output rate, played once.
class TrackerDecoder : public Decoder
{
public:
    explicit TrackerDecoder(SampleVector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    ~TrackerDecoder() override
    {
        if (m_Context)
        {
            if (m_Playing)
                xmp_end_player(m_Context);
            if (m_Loaded)
                xmp_release_module(m_Context);
            xmp_free_context(m_Context);
        }
    }

    Result Open(SoundType moduleType, int outputRate)
    {
        m_Context = xmp_create_context();
        if (!m_Context)
            return kErrMemory;
        int status = xmp_load_module_from_memory(m_Context, m_Bytes.data(), long(m_Bytes.size()));
        if (status != 0)
            return status == -XMP_ERROR_FORMAT ? kErrFormat : status == -XMP_ERROR_SYSTEM ? kErrMemory : kErrFileBad;
        m_Loaded = true;
        if (!ModuleLinksAreSound(m_Context))
            return kErrFileBad;
        if (xmp_start_player(m_Context, outputRate, 0) != 0)
            return kErrFileBad;
        m_Playing = true;
        xmp_set_player(m_Context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
        xmp_frame_info info{};
        xmp_get_frame_info(m_Context, &info);
        type = moduleType;
        format = kFormatPCM16;
        bits = 16;
        channels = 2;
        rate = outputRate;
        lengthFrames = info.total_time > 0 ? uint64_t(info.total_time) * uint64_t(outputRate) / 1000 : 0;
        return kOk;
    }

    Result Read(float* out, uint32_t frames, uint32_t* got) override
    {
        *got = 0;
        int16_t buffer[2048];
        while (*got < frames)
        {
            uint32_t chunk = std::min<uint32_t>(frames - *got, 1024);
            if (m_Ended || xmp_play_buffer(m_Context, buffer, int(chunk * 4), 1) != 0)
            {
                m_Ended = true;
                return kErrFileEOF;
            }
            ConvertToFloat(buffer, kFormatPCM16, size_t(chunk) * 2, out + size_t(*got) * 2);
            *got += chunk;
        }
        return kOk;
    }

    Result Seek(uint64_t frame) override
    {
        m_Ended = false;
        xmp_restart_module(m_Context);
        return xmp_seek_time(m_Context, int(frame * 1000 / uint64_t(rate))) >= 0 ? kOk : kErrFileCouldNotSeek;
    }

private:
    SampleVector<uint8_t> m_Bytes;
    xmp_context m_Context = nullptr;
    bool m_Loaded = false;
    bool m_Playing = false;
    bool m_Ended = false;
};
} // namespace

Result OpenTrackerDecoder(std::unique_ptr<KitFile> file, SoundType type, int outputRate,
                          std::unique_ptr<Decoder>& out)
{
    SampleVector<uint8_t> bytes;
    Result result = ReadWholeFile(*file, bytes);
    if (result != kOk)
        return result;
    if (bytes.empty())
        return kErrFileEOF;
    auto decoder = std::make_unique<TrackerDecoder>(std::move(bytes));
    result = decoder->Open(type, outputRate);
    if (result == kOk)
        out = std::move(decoder);
    return result;
}
} // namespace Velta::SoundKit
