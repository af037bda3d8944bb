#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioManager.h"

TypeRecord AudioFilter::s_TypeRecord;

AudioFilter::AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode,
                         std::int32_t kitDSPType)
    : AudioBehaviour(label, mode), m_KitDSPType(kitDSPType)
{
}

void AudioFilter::ActivateAfterLoad(std::int32_t awakeMode)
{
    AudioBehaviour::ActivateAfterLoad(awakeMode);
    RunUpdate();
}

void AudioFilter::AddToManager()
{
    if (IsAudioDisabledForProcess())
        return;
    RunUpdate();
}

void AudioFilter::RemoveFromManager() {}
