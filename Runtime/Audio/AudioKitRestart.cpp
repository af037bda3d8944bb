// The audio manager's kit restart: after a lost output device or a change of the output
// settings, the kit goes down and comes up again, and every audio object gets its kit
// resources back.
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"

#include <string>
#include <vector>

namespace
{
// Visits every live object of the class by its id, so that an object that goes away while an
// earlier one is visited is skipped.
template <class T, class Visit>
void ForEachObjectOfClass(Visit&& visit)
{
    std::vector<std::int32_t> ids;
    CollectInstanceIdsOfTypeRecord(T::s_TypeRecord, ids, true);
    const InstanceIdMap* map = GetInstanceIdMap();
    for (std::int32_t id : ids)
        if (Object* object = map ? map->Find(id) : nullptr)
            visit(static_cast<T&>(*object));
}
} // namespace

void AudioManager::RestartKitSystem()
{
    if (!m_KitSystem)
        return;
    const int output = m_ActiveOutputType;
    const std::string file = m_ActiveOutputFile;
    ShutdownKitSystem();
    // A WAV output goes on after what it wrote before the restart.
    if (!StartKitSystem(output, file.empty() ? nullptr : file.c_str(), true))
    {
        ErrorString("The audio system could not be started again after its shutdown; audio is "
                    "switched off and the game runs silent.");
        return;
    }
    // The start-up has given the registered listeners their filters again.
    ForEachObjectOfClass<AudioClip>([](AudioClip& clip) { clip.Reload(); });
    ForEachObjectOfClass<AudioSource>([](AudioSource& source) { source.ActivateAfterLoad(0); });
    // A new DSP takes the bypass its filter kept at the shutdown.
    m_CustomFilters.ForEach([](AudioCustomFilter& filter) { filter.GetOrCreateDSP(); });
    m_ReverbZones.ForEach([](AudioReverbZone& zone) { zone.SetupReverb(); });
    MarkConfigurationChanged(false);
    DeliverConfigurationChanged();
}
