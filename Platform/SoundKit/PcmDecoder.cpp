#include "Platform/SoundKit/Decoder.h"

#include <algorithm>
#include <cstring>

namespace Velta::SoundKit
{
namespace
{
// Frames of PCM in a file window, converted block by block.
class PcmDecoder : public Decoder
{
public:
    PcmDecoder(std::unique_ptr<KitFile> file, uint64_t dataSize, bool unsigned8)
        : m_File(std::move(file)), m_Start(m_File->Tell()), m_Unsigned8(unsigned8), m_DataSize(dataSize)
    {
    }

    void Finish()
    {
        m_FrameBytes = FormatBytes(format) * channels;
        lengthFrames = m_DataSize / m_FrameBytes;
    }

    Result Read(float* out, uint32_t frames, uint32_t* got) override
    {
        *got = 0;
        uint64_t left = lengthFrames - m_Frame;
        uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(frames, left));
        while (*got < wanted)
        {
            uint32_t chunk = std::min<uint32_t>(wanted - *got, kChunkFrames);
            uint32_t bytes = 0;
            Result result = m_File->Read(m_Chunk, chunk * m_FrameBytes, &bytes);
            uint32_t whole = bytes / m_FrameBytes;
            Convert(whole, out + size_t(*got) * channels);
            *got += whole;
            m_Frame += whole;
            if (bytes % m_FrameBytes)
                m_File->Seek(m_Start + m_Frame * m_FrameBytes); // keep reads on frame boundaries
            if (result != kOk)
                return result == kErrFileEOF ? kErrFileEOF : result;
        }
        return *got == frames ? kOk : kErrFileEOF;
    }

    Result Seek(uint64_t frame) override
    {
        if (frame > lengthFrames)
            return kErrInvalidPosition;
        Result result = m_File->Seek(m_Start + frame * m_FrameBytes);
        if (result == kOk)
            m_Frame = frame;
        return result;
    }

private:
    static constexpr uint32_t kChunkFrames = 1024;

    void Convert(uint32_t frames, float* out)
    {
        size_t count = size_t(frames) * channels;
        if (m_Unsigned8)
        {
            for (size_t i = 0; i < count; ++i)
                out[i] = (float(m_Chunk[i]) - 128.0f) * (1.0f / 128.0f);
            return;
        }
        ConvertToFloat(m_Chunk, format, count, out);
    }

    std::unique_ptr<KitFile> m_File;
    uint64_t m_Start;
    bool m_Unsigned8;
    uint64_t m_DataSize;
    uint32_t m_FrameBytes = 1;
    uint64_t m_Frame = 0;
    uint8_t m_Chunk[kChunkFrames * 4 * 32]; // up to 32 channels of 32-bit samples
};

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

bool ValidLayout(int channels, int rate)
{
    return channels >= 1 && channels <= 32 && rate >= 1000 && rate <= 384000;
}

Result MakePcm(std::unique_ptr<KitFile> file, uint64_t dataSize, SoundFormat format, int channels,
               int rate, bool unsigned8, SoundType type, std::unique_ptr<Decoder>& out)
{
    auto decoder = std::make_unique<PcmDecoder>(std::move(file), dataSize, unsigned8);
    decoder->type = type;
    decoder->format = format;
    decoder->bits = FormatBytes(format) * 8;
    decoder->channels = channels;
    decoder->rate = rate;
    decoder->Finish();
    out = std::move(decoder);
    return kOk;
}
} // namespace

int FormatBytes(SoundFormat format)
{
    switch (format)
    {
    case kFormatPCM8: return 1;
    case kFormatPCM16: return 2;
    case kFormatPCM24: return 3;
    case kFormatPCM32:
    case kFormatPCMFloat: return 4;
    default: return 0;
    }
}

void ConvertToFloat(const void* source, SoundFormat format, size_t count, float* out)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    switch (format)
    {
    case kFormatPCM8:
        for (size_t i = 0; i < count; ++i)
            out[i] = float(int8_t(bytes[i])) * (1.0f / 128.0f);
        break;
    case kFormatPCM16:
        for (size_t i = 0; i < count; ++i)
            out[i] = float(int16_t(Le16(bytes + 2 * i))) * (1.0f / 32768.0f);
        break;
    case kFormatPCM24:
        for (size_t i = 0; i < count; ++i)
        {
            const uint8_t* p = bytes + 3 * i;
            int32_t value = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            out[i] = float(value) * (1.0f / 8388608.0f);
        }
        break;
    case kFormatPCM32:
        for (size_t i = 0; i < count; ++i)
            out[i] = float(double(int32_t(Le32(bytes + 4 * i))) * (1.0 / 2147483648.0));
        break;
    case kFormatPCMFloat:
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t word = Le32(bytes + 4 * i);
            float value;
            std::memcpy(&value, &word, 4);
            // Damaged float data must not poison the mix.
            out[i] = (value == value && value < 1e6f && value > -1e6f) ? value : 0.0f;
        }
        break;
    default:
        std::fill(out, out + count, 0.0f);
        break;
    }
}

Result OpenRawDecoder(std::unique_ptr<KitFile> file, const CreateSoundInfo& info,
                      std::unique_ptr<Decoder>& out)
{
    if (!FormatBytes(info.format) || !ValidLayout(info.numchannels, info.defaultfrequency))
        return kErrInvalidParam;
    uint64_t size = file->Size() - file->Tell();
    return MakePcm(std::move(file), size, info.format, info.numchannels, info.defaultfrequency,
                   false, kSoundTypeRaw, out);
}

// RIFF/WAVE: a "fmt " chunk (PCM 8/16/24/32 bits, IEEE float, or the extensible form of
// either) and a "data" chunk. Chunks are word-aligned; unknown chunks are skipped.
Result OpenWavDecoder(std::unique_ptr<KitFile> file, std::unique_ptr<Decoder>& out)
{
    uint8_t header[12];
    uint32_t got = 0;
    if (file->Read(header, 12, &got) != kOk)
        return got == 0 ? kErrFileEOF : kErrFileEOF;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return kErrFormat;
    uint64_t riffEnd = std::min<uint64_t>(uint64_t(Le32(header + 4)) + 8, file->Size());
    if (Le32(header + 4) < 4)
        return kErrFileBad;

    bool haveFormat = false;
    SoundFormat format = kFormatNone;
    int channels = 0, rate = 0, blockAlign = 0;
    bool unsigned8 = false;
    for (int chunks = 0; chunks < 4096; ++chunks)
    {
        uint8_t chunk[8];
        if (file->Tell() + 8 > riffEnd || file->Read(chunk, 8, &got) != kOk)
            return haveFormat ? kErrFileBad : kErrFileBad; // no data chunk
        uint32_t size = Le32(chunk + 4);
        uint64_t bodyStart = file->Tell();
        uint64_t available = file->Size() - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (size < 16 || size > available || size > 1024)
                return kErrFileBad;
            uint8_t body[1024];
            if (file->Read(body, size, &got) != kOk)
                return kErrFileEOF;
            uint16_t tag = Le16(body);
            channels = Le16(body + 2);
            rate = int(Le32(body + 4));
            blockAlign = Le16(body + 12);
            int bits = Le16(body + 14);
            if (tag == 0xFFFE)
            {
                if (size < 40)
                    return kErrFileBad;
                tag = Le16(body + 24); // the sub-format GUID starts with the format tag
            }
            if (tag == 1)
                format = bits == 8 ? kFormatPCM8 : bits == 16 ? kFormatPCM16 : bits == 24 ? kFormatPCM24 : bits == 32 ? kFormatPCM32 : kFormatNone;
            else if (tag == 3)
                format = bits == 32 ? kFormatPCMFloat : kFormatNone;
            else
                return kErrUnsupported; // compressed WAV (ADPCM, GSM, ...)
            if (format == kFormatNone)
                return kErrUnsupported;
            if (!ValidLayout(channels, rate) || blockAlign != channels * FormatBytes(format))
                return kErrFileBad;
            unsigned8 = format == kFormatPCM8;
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
                return kErrFileBad;
            if (size > available)
                return kErrFileEOF; // truncated: the chunk promises more than the file holds
            return MakePcm(std::move(file), size, format, channels, rate, unsigned8, kSoundTypeWAV, out);
        }
        else if (size > available)
            return kErrFileBad;
        uint64_t next = bodyStart + size + (size & 1);
        if (next > file->Size() || file->Seek(next) != kOk)
            return kErrFileBad;
    }
    return kErrFileBad;
}
} // namespace Velta::SoundKit
