#include "Runtime/Audio/AudioSourceRolloff.h"

#include "Platform/SoundKit/Channel.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundChannelInstance.h"

float SourceRolloffCallback(Velta::SoundKit::Channel* channel, float /*distance*/)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != Velta::SoundKit::kOk ||
        userData == nullptr)
        return 1;
    // The kit calls back from inside the main thread's channel calls, so the playback's owner
    // is read where it is written.
    const auto* record = static_cast<const SoundChannelInstance::UserData*>(userData);
    // With a spatializer the plug-in's path applies the distance gain, not the kit.
    if (record->tag != SoundChannelInstance::UserData::kTag || record->object == nullptr ||
        record->object->m_Owner == nullptr || record->object->m_Owner->HasSpatializer())
        return 1;
    return record->object->m_Owner->ComputeAttenuation();
}
