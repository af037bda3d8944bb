#include "Runtime/Audio/AudioSourceScriptCalls.h"

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Log/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kLegacyDelayRate = 44100;

void WarnFor(const AudioSource& source, const char* message)
{
    VELTA_LOG_ENTRY(message, kLogFlagWarning, source.GetInstanceID());
}
} // namespace

void AudioSourceScriptPlay(AudioSource& source, std::uint64_t delaySamples)
{
    if (delaySamples != 0)
        WarnFor(source, "Delayed playback via the optional argument of Play is deprecated. Use "
                        "PlayDelayed instead!");
    source.Play(-static_cast<double>(delaySamples) / kLegacyDelayRate);
}

void AudioSourceScriptPlayDelayed(AudioSource& source, float delaySeconds)
{
    source.Play(-static_cast<double>(std::max(delaySeconds, 0.0f)));
}

void AudioSourceScriptSetPitch(AudioSource& source, float pitch)
{
    if (std::isinf(pitch))
    {
        WarnFor(source, "Attempt to set pitch to infinite value from script ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        WarnFor(source, "Attempt to set pitch to NaN value from script ignored!");
        return;
    }
    source.SetPitch(pitch);
}
