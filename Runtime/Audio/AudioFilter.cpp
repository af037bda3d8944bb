#include "Runtime/Audio/AudioFilter.h"

#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"

TypeRecord AudioFilter::s_TypeRecord;

using namespace Velta::SoundKit;

AudioFilter::AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode,
                         std::int32_t kitDSPType)
    : AudioBehaviour(label, mode), m_KitDSPType(kitDSPType)
{
}

void AudioFilter::ReleaseBeforeDestroy()
{
    ReleaseDSP();
    AudioBehaviour::ReleaseBeforeDestroy();
}

void AudioFilter::ActivateAfterLoad(std::int32_t awakeMode)
{
    AudioBehaviour::ActivateAfterLoad(awakeMode);
    RunUpdate();
}

void AudioFilter::EnsureDSP()
{
    AudioManager* manager = GetAudioManagerPointer();
    if (m_DSP != nullptr || m_KitDSPType == kNoKitDSPType || manager == nullptr ||
        manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return;
    if (!AUDIO_KIT_CHECK(manager->GetKitSystem()->createDSPByType(
            static_cast<DSPType>(m_KitDSPType), &m_DSP)))
    {
        m_DSP = nullptr;
        return;
    }
    AUDIO_KIT_CHECK(m_DSP->setBypass(!GetEnabled()));
}

DSP* AudioFilter::GetOrCreateDSP()
{
    EnsureDSP();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP)
        AUDIO_KIT_CHECK(m_DSP->release());
    m_DSP = nullptr;
}

void AudioFilter::SetDSPParameter(int index, float value)
{
    if (m_DSP)
        AUDIO_KIT_CHECK(m_DSP->setParameter(index, value));
}

void AudioFilter::AddToManager()
{
    if (IsAudioDisabledForProcess())
        return;
    EnsureDSP();
    RunUpdate();
    if (m_DSP)
        AUDIO_KIT_CHECK(m_DSP->setBypass(false));
}

// The DSP stays in whatever chain holds it.
void AudioFilter::RemoveFromManager()
{
    if (m_DSP)
        AUDIO_KIT_CHECK(m_DSP->setBypass(true));
}
