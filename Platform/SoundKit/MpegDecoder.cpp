#include "Platform/SoundKit/Decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

namespace Velta::SoundKit
{
namespace
{
ssize_t ReadCallback(void* source, void* buffer, size_t size)
{
    uint32_t got = 0;
    Result result = static_cast<KitFile*>(source)->Read(buffer, uint32_t(size > 0x7FFFFFFF ? 0x7FFFFFFF : size), &got);
    if (result != kOk && result != kErrFileEOF)
        return -1;
    return ssize_t(got);
}

off_t SeekCallback(void* source, off_t offset, int whence)
{
    KitFile* file = static_cast<KitFile*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(file->Tell()) : int64_t(file->Size());
    int64_t target = base + offset;
    if (target < 0 || file->Seek(uint64_t(target)) != kOk)
        return -1;
    return off_t(target);
}

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

class MpegDecoder : public Decoder
{
public:
    explicit MpegDecoder(std::unique_ptr<KitFile> file) : m_File(std::move(file)) {}
    ~MpegDecoder() override
    {
        if (m_Handle)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }

    Result Open(bool scan)
    {
        InitLibrary();
        int error = 0;
        m_Handle = mpg123_new(nullptr, &error);
        if (!m_Handle)
            return kErrMemory;
        mpg123_param(m_Handle, MPG123_FLAGS, MPG123_QUIET, 0.0);
        // Float output at every rate the decoder knows, so no stream needs converting.
        mpg123_format_none(m_Handle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        mpg123_param(m_Handle, MPG123_RESYNC_LIMIT, 16384, 0.0);
        if (mpg123_replace_reader_handle(m_Handle, ReadCallback, SeekCallback, nullptr) != MPG123_OK ||
            mpg123_open_handle(m_Handle, m_File.get()) != MPG123_OK)
            return kErrFileBad;
        long sampleRate = 0;
        int channelCount = 0, encoding = 0;
        if (mpg123_getformat(m_Handle, &sampleRate, &channelCount, &encoding) != MPG123_OK)
            return kErrFormat;
        if (encoding != MPG123_ENC_FLOAT_32 || channelCount < 1 || channelCount > 2)
            return kErrFileBad;
        if (scan)
            mpg123_scan(m_Handle);
        off_t total = mpg123_length(m_Handle);
        type = kSoundTypeMPEG;
        format = kFormatPCM16;
        bits = 16;
        channels = channelCount;
        rate = int(sampleRate);
        lengthFrames = total > 0 ? uint64_t(total) : 0;
        return kOk;
    }

    Result Read(float* out, uint32_t frames, uint32_t* got) override
    {
        size_t bytes = 0;
        size_t wanted = size_t(frames) * channels * sizeof(float);
        *got = 0;
        for (int guard = 0; *got < frames && guard < 100000; ++guard)
        {
            int status = mpg123_read(m_Handle, reinterpret_cast<unsigned char*>(out + size_t(*got) * channels),
                                     wanted - size_t(*got) * channels * sizeof(float), &bytes);
            *got += uint32_t(bytes / (channels * sizeof(float)));
            if (status == MPG123_DONE)
                return kErrFileEOF;
            if (status == MPG123_NEW_FORMAT)
                continue;
            if (status != MPG123_OK)
                return *got ? kErrFileEOF : kErrFileBad;
            if (bytes == 0)
                return kErrFileEOF;
        }
        // A stream that keeps changing its format without giving frames ends here.
        return *got == frames ? kOk : kErrFileEOF;
    }

    Result Seek(uint64_t frame) override
    {
        return mpg123_seek(m_Handle, off_t(frame), SEEK_SET) >= 0 ? kOk : kErrFileCouldNotSeek;
    }

private:
    std::unique_ptr<KitFile> m_File;
    mpg123_handle* m_Handle = nullptr;
};
} // namespace

Result OpenMpegDecoder(std::unique_ptr<KitFile> file, bool scan, std::unique_ptr<Decoder>& out)
{
    auto decoder = std::make_unique<MpegDecoder>(std::move(file));
    Result result = decoder->Open(scan);
    if (result == kOk)
        out = std::move(decoder);
    return result;
}
} // namespace Velta::SoundKit
