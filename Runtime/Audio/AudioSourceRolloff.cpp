#include "Runtime/Audio/AudioSourceRolloff.h"

#include "Platform/SoundKit/Channel.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Web/Crc32.h"

#include <cstring>

namespace
{
std::uint32_t TagOf(const char* typeText)
{
    return Crc32Final(Crc32Update(Crc32Initial(), typeText, std::strlen(typeText)));
}
} // namespace

const std::uint32_t AudioSourceChannelData::kTag = TagOf("AudioSourceChannelData");

float SourceRolloffCallback(Velta::SoundKit::Channel* channel, float /*distance*/)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != Velta::SoundKit::kOk ||
        userData == nullptr)
        return 1;
    const auto* record = static_cast<const AudioSourceChannelData*>(userData);
    if (record->tag != AudioSourceChannelData::kTag || record->source == nullptr)
        return 1;
    return record->source->ComputeAttenuation();
}
