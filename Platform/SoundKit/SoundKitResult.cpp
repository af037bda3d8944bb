#include "Platform/SoundKit/SoundKitResult.h"

namespace Velta::SoundKit
{
namespace
{
constexpr const char* kUnnamed = "An error the sound kit does not report.";

struct ResultTextTable
{
    const char* texts[kLastNamedResult + 1];

    constexpr ResultTextTable() : texts{}
    {
        for (const char*& text : texts)
            text = kUnnamed;
        texts[kOk] = "No errors.";
        texts[kErrChannelAlloc] = "No free channel: every channel is playing a more important sound.";
        texts[kErrFileBad] = "The file is bad: its contents are damaged or inconsistent.";
        texts[kErrFileCouldNotSeek] = "Cannot seek in the file.";
        texts[kErrFileEOF] = "End of file: the data ended before the sound was complete.";
        texts[kErrFileNotFound] = "File not found.";
        texts[kErrFormat] = "Unsupported file or audio format.";
        texts[kErrInternal] = "Internal error of the sound kit.";
        texts[kErrInvalidFloat] = "A float argument was not a finite number.";
        texts[kErrInvalidHandle] = "Invalid handle: the object was released or its channel has ended.";
        texts[kErrInvalidParam] = "Invalid parameter.";
        texts[kErrInvalidPosition] = "The position is beyond the end of the sound.";
        texts[kErrMemory] = "Out of memory.";
        texts[kErrNotReady] = "Not ready: the sound is still opening or its stream is still buffering.";
        texts[kErrOutputInit] = "The output device could not be initialised.";
        texts[kErrPlugin] = "A DSP description's callback failed.";
        texts[kErrSubsounds] = "The operation cannot be done on a sound with sub-sounds.";
        texts[kErrUnsupported] = "Unsupported: the kit recognises the request but cannot carry it out.";
        texts[kErrUninitialized] = "The sound kit system was not initialised.";
    }
};

constexpr ResultTextTable kTexts;
} // namespace

const char* ResultText(int result)
{
    if (result < 0 || result > kLastNamedResult)
        return "Unknown error.";
    return kTexts.texts[result];
}
} // namespace Velta::SoundKit
