#include "Platform/SoundKit/Decoder.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>

namespace Velta::SoundKit
{
namespace
{
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    KitFile* file = static_cast<KitFile*>(source);
    uint64_t wanted = uint64_t(size) * count;
    if (wanted > 0x7FFFFFFF)
        wanted = 0x7FFFFFFF;
    uint32_t got = 0;
    Result result = file->Read(buffer, static_cast<uint32_t>(wanted), &got);
    errno = (result == kOk || result == kErrFileEOF) ? 0 : EIO;
    return size ? got / size : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    KitFile* file = static_cast<KitFile*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(file->Tell()) : int64_t(file->Size());
    int64_t target = base + offset;
    if (target < 0)
        return -1;
    return file->Seek(uint64_t(target)) == kOk ? 0 : -1;
}

long TellCallback(void* source)
{
    return long(static_cast<KitFile*>(source)->Tell());
}

class VorbisDecoder : public Decoder
{
public:
    explicit VorbisDecoder(std::unique_ptr<KitFile> file) : m_File(std::move(file)) {}
    ~VorbisDecoder() override
    {
        if (m_Open)
            ov_clear(&m_Vorbis);
    }

    Result Open()
    {
        ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
        int status = ov_open_callbacks(m_File.get(), &m_Vorbis, nullptr, 0, callbacks);
        if (status < 0)
            return status == OV_ENOTVORBIS ? kErrUnsupported : status == OV_EREAD ? kErrFileEOF : kErrFileBad;
        m_Open = true;
        vorbis_info* info = ov_info(&m_Vorbis, -1);
        if (!info || info->channels < 1 || info->channels > 32 || info->rate < 1000 || info->rate > 384000)
            return kErrFileBad;
        // Chained streams with another layout are not played.
        if (ov_streams(&m_Vorbis) > 1)
            for (int link = 1; link < ov_streams(&m_Vorbis); ++link)
            {
                vorbis_info* other = ov_info(&m_Vorbis, link);
                if (!other || other->channels != info->channels || other->rate != info->rate)
                    return kErrUnsupported;
            }
        type = kSoundTypeOggVorbis;
        format = kFormatPCM16;
        bits = 16;
        channels = info->channels;
        rate = int(info->rate);
        ogg_int64_t total = ov_pcm_total(&m_Vorbis, -1);
        lengthFrames = total > 0 ? uint64_t(total) : 0;
        return kOk;
    }

    Result Read(float* out, uint32_t frames, uint32_t* got) override
    {
        *got = 0;
        int holes = 0;
        while (*got < frames)
        {
            float** pcm = nullptr;
            int link = 0;
            long count = ov_read_float(&m_Vorbis, &pcm, int(frames - *got), &link);
            if (count == 0)
                return kErrFileEOF;
            if (count == OV_HOLE && ++holes < 64)
                continue; // a damaged or missing page: the stream goes on after it
            if (count < 0)
                return kErrFileBad;
            float* target = out + size_t(*got) * channels;
            if (channels == 2)
            {
                const float* left = pcm[0];
                const float* right = pcm[1];
                for (long i = 0; i < count; ++i)
                {
                    target[2 * i] = left[i];
                    target[2 * i + 1] = right[i];
                }
            }
            else
                for (long i = 0; i < count; ++i)
                    for (int c = 0; c < channels; ++c)
                        *target++ = pcm[c][i];
            *got += uint32_t(count);
        }
        return kOk;
    }

    Result Seek(uint64_t frame) override
    {
        if (lengthFrames && frame > lengthFrames)
            return kErrInvalidPosition;
        return ov_pcm_seek(&m_Vorbis, ogg_int64_t(frame)) == 0 ? kOk : kErrFileCouldNotSeek;
    }

private:
    std::unique_ptr<KitFile> m_File;
    OggVorbis_File m_Vorbis{};
    bool m_Open = false;
};
} // namespace

Result OpenVorbisDecoder(std::unique_ptr<KitFile> file, std::unique_ptr<Decoder>& out)
{
    auto decoder = std::make_unique<VorbisDecoder>(std::move(file));
    Result result = decoder->Open();
    if (result == kOk)
        out = std::move(decoder);
    return result;
}
} // namespace Velta::SoundKit
