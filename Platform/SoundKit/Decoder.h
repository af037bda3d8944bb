#pragma once

#include "Platform/SoundKit/KitFile.h"

#include <cstdint>
#include <memory>

namespace Velta::SoundKit
{
// Turns one encoded sound into interleaved 32-bit float frames.
class Decoder : public KitObject
{
public:
    virtual ~Decoder() = default;
    // Up to frames frames; kOk when all came, kErrFileEOF at the end (got may be less), kErrNotReady
    // when the data has not arrived yet, kErrFileBad when the data is damaged.
    virtual Result Read(float* out, uint32_t frames, uint32_t* got) = 0;
    virtual Result Seek(uint64_t frame) = 0;

    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kFormatNone; // the encoded sample format, as getFormat reports it
    int bits = 0;
    int channels = 0;
    int rate = 0;
    uint64_t lengthFrames = 0; // 0 when unknown
};

// What a decoder needs to know besides the file.
struct DecoderRequest
{
    SoundType suggested = kSoundTypeUnknown;
    Mode mode = 0;
    const CreateSoundInfo* info = nullptr;
    int outputRate = 48000; // tracker modules are rendered at this rate
    Sound* sound = nullptr; // handed to PCM callbacks
};

// The decoder for the file's type: the suggested one first, then by its contents.
// kErrFormat when nothing recognises the data, kErrUnsupported when it is a known kind that
// nothing here decodes, kErrFileBad / kErrFileEOF for damaged or truncated data.
Result OpenDecoder(std::unique_ptr<KitFile> file, const DecoderRequest& request,
                   std::unique_ptr<Decoder>& out);
// Headerless PCM (kModeOpenRaw) in the described format.
Result OpenRawDecoder(std::unique_ptr<KitFile> file, const CreateSoundInfo& info,
                      std::unique_ptr<Decoder>& out);
// Samples made by the PCM read callback (kModeOpenUser).
Result OpenUserDecoder(const CreateSoundInfo& info, Sound* sound, std::unique_ptr<Decoder>& out);

Result OpenWavDecoder(std::unique_ptr<KitFile> file, std::unique_ptr<Decoder>& out);
Result OpenVorbisDecoder(std::unique_ptr<KitFile> file, std::unique_ptr<Decoder>& out);
Result OpenMpegDecoder(std::unique_ptr<KitFile> file, bool scan, std::unique_ptr<Decoder>& out);
Result OpenTrackerDecoder(std::unique_ptr<KitFile> file, SoundType type, int outputRate,
                          std::unique_ptr<Decoder>& out);

// Bytes per sample of a PCM format; 0 for none.
int FormatBytes(SoundFormat format);
// Converts count samples of signed PCM (or float) to float.
void ConvertToFloat(const void* source, SoundFormat format, size_t count, float* out);
} // namespace Velta::SoundKit
