#include "Runtime/Audio/AudioFilterChain.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/QuenixBehaviour.h"

using Velta::SoundKit::DSP;

namespace
{
DSP* ScriptFilterDSP(Velta::Component& component, bool create)
{
    if (!component.IsDerivedFrom(QuenixBehaviour::s_TypeRecord))
        return nullptr;
    auto& behaviour = static_cast<QuenixBehaviour&>(component);
    return create ? behaviour.GetOrCreateAudioFilterDSP() : behaviour.GetExistingAudioFilterDSP();
}
} // namespace

bool CollectFilterDSPs(GameObject& gameObject, std::vector<DSP*>& list, bool createScriptFilters)
{
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velta::Component& component = gameObject.GetComponentAt(i);
        DSP* dsp = component.IsDerivedFrom(AudioFilter::s_TypeRecord)
                       ? static_cast<AudioFilter&>(component).GetOrCreateDSP()
                       : ScriptFilterDSP(component, createScriptFilters);
        if (dsp != nullptr)
            list.push_back(dsp);
    }
    return !list.empty();
}

void ReleaseFilterDSPs(GameObject& gameObject)
{
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velta::Component& component = gameObject.GetComponentAt(i);
        if (component.IsDerivedFrom(AudioFilter::s_TypeRecord))
            static_cast<AudioFilter&>(component).ReleaseDSP();
        else if (component.IsDerivedFrom(QuenixBehaviour::s_TypeRecord))
            if (AudioCustomFilter* filter = static_cast<QuenixBehaviour&>(component).GetAudioCustomFilter())
                filter->ReleaseDSP();
    }
}

AudioCustomFilter* CustomFilterOfDSP(DSP* dsp)
{
    AudioManager* manager = GetAudioManagerPointer();
    return manager != nullptr && dsp != nullptr ? manager->FindCustomFilter(*dsp) : nullptr;
}
