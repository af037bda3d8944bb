#include "Platform/SoundKit/SoundFileFuzzInput.h"

#include "Platform/SoundKit/SoundKit.h"

#include <vector>

using namespace Velta::SoundKit;

namespace
{
bool IsFileRefusal(Result result)
{
    switch (result)
    {
    case kErrFileBad: case kErrFileEOF: case kErrFormat: case kErrUnsupported: case kErrFileCouldNotSeek:
    case kErrInvalidParam: case kErrMemory:
        return true;
    default:
        return false;
    }
}
} // namespace

SoundFileFuzzResult ReadSoundFileFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return SoundFileFuzzResult::kRefused;
    const SoundType kTypes[] = {kSoundTypeUnknown, kSoundTypeWAV, kSoundTypeOggVorbis, kSoundTypeMPEG};
    uint8_t selector = data[0];
    System* system = nullptr;
    if (SystemCreate(&system) != kOk || system->setOutput(kOutputNoSoundNRT) != kOk ||
        system->setDSPBufferSize(256, 2) != kOk || system->init(4, 0, nullptr) != kOk)
        return SoundFileFuzzResult::kBrokenPromise;
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(size - 1);
    info.suggestedsoundtype = kTypes[selector & 3];
    Mode mode = kModeOpenMemory | kMode2D | ((selector & 4) ? kModeCreateStream : kModeCreateSample);
    Sound* sound = nullptr;
    Result result = system->createSound(reinterpret_cast<const char*>(data + 1), mode, &info, &sound);
    SoundFileFuzzResult outcome = SoundFileFuzzResult::kRefused;
    if (result == kOk)
    {
        outcome = SoundFileFuzzResult::kOpened;
        int subsounds = 0;
        sound->getNumSubSounds(&subsounds);
        Sound* playable = sound;
        if (subsounds > 0)
            sound->getSubSound(0, &playable);
        int channels = 0;
        float frequency = 0;
        if (playable->getFormat(nullptr, nullptr, &channels, nullptr) != kOk ||
            playable->getDefaults(&frequency, nullptr, nullptr, nullptr) != kOk || channels < 1 || channels > 8 ||
            !(frequency >= 1000.0f && frequency <= 384000.0f))
            outcome = SoundFileFuzzResult::kBrokenPromise;
        Channel* channel = nullptr;
        if (system->playSound(kChannelFree, playable, false, &channel) == kOk)
        {
            channel->setPosition(1, kTimeUnitPCM);
            system->mixBlocks(4);
            system->update();
        }
        if (sound->release() != kOk)
            outcome = SoundFileFuzzResult::kBrokenPromise;
    }
    else if (!IsFileRefusal(result) || sound != nullptr)
        outcome = SoundFileFuzzResult::kBrokenPromise;
    system->release();
    return outcome;
}
