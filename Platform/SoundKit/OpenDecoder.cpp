#include "Platform/SoundKit/Decoder.h"

#include <algorithm>
#include <cstring>

namespace Velta::SoundKit
{
namespace
{
// Samples produced by the sound's PCM read callback, in the declared format.
class UserDecoder : public Decoder
{
public:
    UserDecoder(const CreateSoundInfo& info, Sound* sound)
        : m_Read(info.pcmreadcallback), m_SetPosition(info.pcmsetposcallback), m_Sound(sound)
    {
        type = kSoundTypeUser;
        format = info.format;
        bits = FormatBytes(format) * 8;
        channels = info.numchannels;
        rate = info.defaultfrequency;
        lengthFrames = info.length / uint32_t(FormatBytes(format) * channels);
    }

    // A sound of a declared length ends there; the callback is asked for nothing beyond it.
    Result Read(float* out, uint32_t frames, uint32_t* got) override
    {
        *got = 0;
        uint32_t frameBytes = uint32_t(FormatBytes(format) * channels);
        if (lengthFrames != 0 && m_Position >= lengthFrames)
            return kErrFileEOF;
        if (lengthFrames != 0)
            frames = uint32_t(std::min<uint64_t>(frames, lengthFrames - m_Position));
        while (*got < frames)
        {
            uint32_t chunk = std::min<uint32_t>(frames - *got, sizeof(m_Chunk) / frameBytes);
            std::memset(m_Chunk, 0, size_t(chunk) * frameBytes);
            Result result = m_Read ? m_Read(m_Sound, m_Chunk, chunk * frameBytes) : kOk;
            if (result == kErrNotReady)
                return kErrNotReady;
            if (result != kOk)
                return kErrFileEOF;
            ConvertToFloat(m_Chunk, format, size_t(chunk) * channels, out + size_t(*got) * channels);
            *got += chunk;
            m_Position += chunk;
        }
        return kOk;
    }

    Result Seek(uint64_t frame) override
    {
        m_Position = frame;
        if (m_SetPosition)
            m_SetPosition(m_Sound, 0, static_cast<unsigned int>(frame), kTimeUnitPCM);
        return kOk;
    }

private:
    SoundPCMReadCallback m_Read;
    SoundPCMSetPosCallback m_SetPosition;
    Sound* m_Sound;
    uint64_t m_Position = 0;
    uint8_t m_Chunk[16384];
};

SoundType DetectType(const uint8_t* head, uint32_t size)
{
    // A RIFF file cut short before its form type is a truncated WAV.
    if (size >= 4 && std::memcmp(head, "RIFF", 4) == 0 && (size < 12 || std::memcmp(head + 8, "WAVE", 4) == 0))
        return kSoundTypeWAV;
    if (size >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return kSoundTypeOggVorbis;
    if (size >= 3 && std::memcmp(head, "ID3", 3) == 0)
        return kSoundTypeMPEG;
    if (size >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x06) != 0)
        return kSoundTypeMPEG;
    if (size >= 4 && std::memcmp(head, "IMPM", 4) == 0)
        return kSoundTypeIT;
    if (size >= 17 && std::memcmp(head, "Extended Module:", 16) == 0)
        return kSoundTypeXM;
    if (size >= 48 && std::memcmp(head + 44, "SCRM", 4) == 0)
        return kSoundTypeS3M;
    if (size >= 1084 && (std::memcmp(head + 1080, "M.K.", 4) == 0 || std::memcmp(head + 1080, "M!K!", 4) == 0 ||
                         std::memcmp(head + 1080, "FLT4", 4) == 0 || std::memcmp(head + 1081, "CHN", 3) == 0))
        return kSoundTypeMOD;
    return kSoundTypeUnknown;
}

// Known kinds of audio that nothing here decodes.
bool IsKnownUndecodable(const uint8_t* head, uint32_t size)
{
    static const char* const kMagics[] = {"fLaC", "FORM", "MThd", "caff", ".snd", "wvpk", "MAC ", "FSB4", "FSB5"};
    if (size < 4)
        return false;
    for (const char* magic : kMagics)
        if (std::memcmp(head, magic, 4) == 0)
            return true;
    return false;
}

bool IsTracker(SoundType type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
}

Result OpenByType(SoundType type, std::unique_ptr<KitFile> file, const DecoderRequest& request,
                  std::unique_ptr<Decoder>& out)
{
    switch (type)
    {
    case kSoundTypeWAV: return OpenWavDecoder(std::move(file), out);
    case kSoundTypeOggVorbis: return OpenVorbisDecoder(std::move(file), out);
    case kSoundTypeMPEG:
        return OpenMpegDecoder(std::move(file), (request.mode & (kModeAccurateTime | kModeMpegSearch)) != 0, out);
    default:
        if (IsTracker(type))
            return OpenTrackerDecoder(std::move(file), type, request.outputRate, out);
        return kErrFormat;
    }
}
} // namespace

Result OpenUserDecoder(const CreateSoundInfo& info, Sound* sound, std::unique_ptr<Decoder>& out)
{
    if (!FormatBytes(info.format) || info.numchannels < 1 || info.numchannels > 32 ||
        info.defaultfrequency < 1000 || info.defaultfrequency > 384000)
        return kErrInvalidParam;
    out = std::make_unique<UserDecoder>(info, sound);
    return kOk;
}

Result OpenDecoder(std::unique_ptr<KitFile> file, const DecoderRequest& request,
                   std::unique_ptr<Decoder>& out)
{
    if (file->Size() == 0)
        return kErrFileEOF;
    uint8_t head[1084] = {};
    uint32_t got = 0;
    uint64_t start = file->Tell();
    Result read = file->Read(head, sizeof(head), &got);
    if (read != kOk && read != kErrFileEOF)
        return read;
    if (file->Seek(start) != kOk)
        return kErrFileCouldNotSeek;
    SoundType detected = DetectType(head, got);
    SoundType type = detected;
    // A suggestion the contents agree with, or contents that say nothing, take the suggestion.
    if (request.suggested != kSoundTypeUnknown && request.suggested != kSoundTypeBank &&
        (detected == kSoundTypeUnknown || detected == request.suggested))
        type = request.suggested;
    if (type == kSoundTypeUnknown)
        return IsKnownUndecodable(head, got) ? kErrUnsupported : kErrFormat;
    return OpenByType(type, std::move(file), request, out);
}
} // namespace Velta::SoundKit
