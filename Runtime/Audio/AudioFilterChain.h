#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"

#include <vector>

class GameObject;

// The filter DSPs of a game object's components in component order: a built-in filter's DSP
// (made when missing) and a script behaviour's script filter DSP (made, when createScriptFilters
// is set, for a script with "OnAudioFilterRead" on an active game object; otherwise only an
// existing one). Components of other kinds are skipped. True when the list is not empty.
bool CollectFilterDSPs(GameObject& gameObject, std::vector<Velta::SoundKit::DSP*>& list, bool createScriptFilters);

// Releases the DSP of every built-in filter and script filter of the game object; they are made
// again on demand.
void ReleaseFilterDSPs(GameObject& gameObject);

// What a source or listener logs when it finds the script filter of its game object already
// taken by the other.
inline constexpr const char* kScriptFilterSharedWarning =
    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
    "instantiated separately, the custom script DSP filter components may only be used by either the AudioSource "
    "or AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected "
    "to this.";

// The script filter whose DSP this is, or null for any other DSP.
class AudioCustomFilter;
AudioCustomFilter* CustomFilterOfDSP(Velta::SoundKit::DSP* dsp);
