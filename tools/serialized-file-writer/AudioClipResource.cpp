#include "tools/serialized-file-writer/AudioClipResource.h"

#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/SoundBank.h"
#include "Platform/SoundKit/SoundKitResult.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioClip.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Velta::SoundKit;

namespace
{
// Compression formats the clip stores: its data as PCM, or as Vorbis.
constexpr std::int32_t kCompressionPCM = 0;
constexpr std::int32_t kCompressionVorbis = 1;

SoundType EncodedType(const std::vector<std::uint8_t>& bytes)
{
    auto startsWith = [&bytes](std::size_t at, const char* tag)
    {
        for (std::size_t i = 0; tag[i] != 0; ++i)
            if (at + i >= bytes.size() || bytes[at + i] != std::uint8_t(tag[i]))
                return false;
        return true;
    };
    if (startsWith(0, "RIFF") && startsWith(8, "WAVE"))
        return kSoundTypeWAV;
    if (startsWith(0, "OggS"))
        return kSoundTypeOggVorbis;
    return kSoundTypeUnknown;
}

// The format of the encoded bytes as the kit reads them, opened without an output.
struct EncodedFormat
{
    int channels = 0;
    int bits = 0;
    float frequency = 0;
    unsigned int frames = 0;
};

class KitReader
{
public:
    KitReader()
    {
        m_Result = SystemCreate(&m_System);
        if (m_Result == kOk)
            m_Result = m_System->setOutput(kOutputNoSoundNRT);
        if (m_Result == kOk)
            m_Result = m_System->init(1, 0, nullptr);
    }
    KitReader(const KitReader&) = delete;
    KitReader& operator=(const KitReader&) = delete;
    ~KitReader()
    {
        if (m_System != nullptr)
            m_System->release();
    }

    Result Read(const std::vector<std::uint8_t>& bytes, SoundType type, EncodedFormat& format)
    {
        if (m_Result != kOk)
            return m_Result;
        CreateSoundInfo info{};
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(bytes.size());
        info.suggestedsoundtype = type;
        Sound* sound = nullptr;
        Result result =
            m_System->createSound(reinterpret_cast<const char*>(bytes.data()),
                                  kModeOpenMemory | kModeCreateStream | kModeOpenOnly, &info, &sound);
        SoundType read = kSoundTypeUnknown;
        SoundFormat sampleFormat = kFormatNone;
        if (result == kOk)
            result = sound->getFormat(&read, &sampleFormat, &format.channels, &format.bits);
        if (result == kOk)
            result = sound->getDefaults(&format.frequency, nullptr, nullptr, nullptr);
        if (result == kOk)
            result = sound->getLength(&format.frames, kTimeUnitPCM);
        if (sound != nullptr)
            sound->release();
        if (result == kOk && read != type)
            result = kErrFormat;
        return result;
    }

private:
    System* m_System = nullptr;
    Result m_Result = kOk;
};
} // namespace

bool AudioClipResource::AddClipData(const std::string& path, AudioClip& clip, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read the audio file '" + path + "'";
        return false;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                    std::istreambuf_iterator<char>()};
    const SoundType type = EncodedType(bytes);
    if (type == kSoundTypeUnknown)
    {
        error = "the audio file '" + path + "' is neither a WAV nor an Ogg Vorbis file";
        return false;
    }
    EncodedFormat format;
    const Result result = KitReader().Read(bytes, type, format);
    if (result != kOk || format.channels <= 0 || format.frequency <= 0)
    {
        error = "the audio file '" + path + "' cannot be read: " +
                (result != kOk ? ResultText(result) : "it has no channels or no sample rate");
        return false;
    }
    const std::vector<std::uint8_t> container = WriteSoundBank({{int(type), std::move(bytes)}});
    std::FILE* resource = std::fopen(m_Path.c_str(), "ab");
    if (resource == nullptr)
    {
        error = "cannot write '" + m_Path + "'";
        return false;
    }
    std::fseek(resource, 0, SEEK_END);
    const long offset = std::ftell(resource);
    const bool written = std::fwrite(container.data(), 1, container.size(), resource) ==
                         container.size();
    const bool closed = std::fclose(resource) == 0;
    if (!written || !closed || offset < 0)
    {
        error = "cannot write '" + m_Path + "'";
        return false;
    }
    clip.m_Channels = format.channels;
    clip.m_Frequency = static_cast<std::int32_t>(format.frequency);
    clip.m_BitsPerSample = format.bits;
    clip.m_Length = static_cast<float>(double(format.frames) / double(format.frequency));
    clip.m_CompressionFormat = type == kSoundTypeOggVorbis ? kCompressionVorbis : kCompressionPCM;
    clip.m_SubsoundIndex = 0;
    clip.m_Resource.m_Source = std::filesystem::path(m_Path).filename().string().c_str();
    clip.m_Resource.m_Offset = static_cast<std::uint64_t>(offset);
    clip.m_Resource.m_Size = container.size();
    return true;
}
