// The 3D step of audio sources: the batch that runs it for many sources in one pass, and the
// source's own distance math (rolloff, distance curves, doppler), kept in this file so that
// the batch's loop can inline it.
#include "Runtime/Audio/AudioSource3DBatch.h"

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps NaN out as well: a value that is not at least low becomes low.
inline float ClampValue(float value, float low, float high)
{
    return value >= low ? std::min(value, high) : low;
}

// The curve's value at time through its own evaluation cache: the segment's cubic when the
// cache holds time, else the full evaluation (which fills the cache).
inline float EvaluateThroughOwnCache(const AnimationCurve& curve, float time)
{
    const AnimationCurve::Cache& cache = curve.GetEvaluationCache();
    if (!cache.Contains(time))
        return curve.Evaluate(nullptr, time);
    const float d = time - cache.m_Time;
    return cache.m_Coeff[3] + d * (cache.m_Coeff[2] + d * (cache.m_Coeff[1] + d * cache.m_Coeff[0]));
}

// A distance curve's value at time (the distance over the source's maximum distance), or its
// first key's value when it has exactly one key (or there is no positive maximum distance);
// 0 without keys. cache null: the curve's own.
[[gnu::always_inline]] inline float DistanceCurveValue(const AnimationCurve& curve, bool byTime,
                                                       float time, AnimationCurve::Cache* cache)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return 0;
    if (!byTime || keys == 1)
        return curve.GetKey(0).value;
    return cache ? curve.Evaluate(cache, time) : EvaluateThroughOwnCache(curve, time);
}

// The distance gain 0..1 of a rolloff mode.
[[gnu::always_inline]] inline float RolloffGain(std::int32_t mode, float minDistance, float maxDistance,
                                                const AnimationCurve& custom, float distance, float scale)
{
    float gain = 1;
    switch (mode)
    {
    case AudioSource::kRolloffLogarithmic: {
        if (scale != 1 && minDistance < distance)
            distance = minDistance + scale * (distance - minDistance);
        gain = minDistance / std::max(distance, 0.000001f);
        break;
    }
    case AudioSource::kRolloffLinear: {
        const float range = maxDistance - minDistance;
        if (range > 0)
            gain = (maxDistance - distance) / range;
        break;
    }
    case AudioSource::kRolloffCustom:
        // The kit's rolloff callback asks from the mixer thread: a cache of its own.
        if (maxDistance > 0)
        {
            AnimationCurve::Cache cache;
            gain = custom.Evaluate(&cache, distance / maxDistance);
        }
        break;
    default:
        break;
    }
    return ClampValue(gain, 0, 1);
}

[[gnu::always_inline]] inline float DopplerFactor(float spatial, float dopplerFactor, float dopplerLevel,
                                                  float radialSpeed)
{
    constexpr float kInverseSpeedOfSound = 1.0f / 340;
    const float shift =
        std::max(1 - dopplerFactor * dopplerLevel * radialSpeed * kInverseSpeedOfSound, 0.000001f);
    return (1 - spatial) + spatial * shift;
}
} // namespace

AudioSource3DFrame AudioSource3DFrame::Of(const AudioListener* listener, const AudioManager* manager)
{
    AudioSource3DFrame frame;
    if (listener)
    {
        frame.hasListener = true;
        frame.listenerPosition = listener->GetPosition();
        frame.listenerVelocity = listener->GetVelocity();
    }
    if (manager)
    {
        frame.rolloffScale = manager->GetRolloffScale();
        frame.dopplerFactor = manager->GetDopplerFactor();
    }
    return frame;
}

AudioSource3DFrame AudioSource3DFrame::Current(const AudioManager* manager)
{
    AudioSource3DFrame frame = Of(manager ? manager->GetActiveListener() : nullptr, manager);
    const TimeManager* time = GetTimeManagerInstance();
    frame.inverseStep = time ? CalcInvDeltaTime(time->GetDeltaTime()) : 1.0f;
    return frame;
}

float AudioSource::EvaluateDistanceCurve(const AnimationCurve& curve, float distance,
                                         AnimationCurve::Cache* cache) const
{
    const bool byTime = m_MaxDistance > 0;
    return DistanceCurveValue(curve, byTime, byTime ? distance / m_MaxDistance : 0.0f, cache);
}

float AudioSource::ComputeRolloffWithScale(float distance, float scale) const
{
    return RolloffGain(m_RolloffMode, m_MinDistance, m_MaxDistance, m_RolloffCustomCurve, distance,
                       scale);
}

float AudioSource::ComputeDopplerFactor(float spatial, float dopplerFactor, float dopplerLevel,
                                        float radialSpeed)
{
    return DopplerFactor(spatial, dopplerFactor, dopplerLevel, radialSpeed);
}

// Only this file calls it: inlined into the batch's loop.
[[gnu::always_inline]] inline AudioSource3DValues AudioSource::Compute3DValuesWith(const Vector3f& position,
                                                    const Vector3f& velocity,
                                                    const AudioSource3DFrame& frame,
                                                    const AudioLowPassFilter* lowPass,
                                                    ReverbLevelMemo* memo) const
{
    AudioSource3DValues values;
    const Vector3f toSource = frame.hasListener ? position - frame.listenerPosition : Vector3f(0, 0, 0);
    const float distance = Magnitude(toSource);
    values.distance = distance;
    values.rolloffGain = RolloffGain(m_RolloffMode, m_MinDistance, m_MaxDistance,
                                     m_RolloffCustomCurve, distance, frame.rolloffScale);
    // The maximum distance's inverse does not wait for the distance.
    const bool byTime = m_MaxDistance > 0;
    const float time = distance * (byTime ? 1 / m_MaxDistance : 0.0f);
    auto curveValue = [&](const AnimationCurve& curve) {
        return DistanceCurveValue(curve, byTime, time, nullptr);
    };
    if (lowPass)
        values.lowPassCutoff =
            AudioLowPassFilter::CutoffForLevel(curveValue(lowPass->m_LowpassLevelCustomCurve));

    const float spatial = ClampValue(curveValue(m_PanLevelCustomCurve), 0, 1);
    values.spatialBlend = spatial;
    values.spreadDegrees = ClampValue(curveValue(m_SpreadCustomCurve), 0, 1) * 360.0f;
    values.stereoPan = ClampValue(m_Pan2D, -1, 1);

    if (!m_BypassReverbZones)
    {
        const float mix = curveValue(m_ReverbZoneMixCustomCurve);
        if (memo == nullptr)
            values.reverbRoomLevel = ReverbRoomLevelForMix(mix);
        else
        {
            if (mix != memo->mix)
                *memo = ReverbLevelMemo{mix, ReverbRoomLevelForMix(mix)};
            values.reverbRoomLevel = memo->roomLevel;
        }
    }

    if (frame.hasListener && spatial > 0 && m_DopplerLevel > 0)
    {
        const Vector3f relativeVelocity = velocity - frame.listenerVelocity;
        const float radial = distance > 0 ? Dot(relativeVelocity, toSource) / distance : 0.0f;
        values.dopplerPitch = DopplerFactor(spatial, frame.dopplerFactor, m_DopplerLevel, radial);
    }
    return values;
}

AudioSource3DValues AudioSource::Compute3DValues(const Vector3f& position, const Vector3f& velocity,
                                                const AudioListener* listener) const
{
    const Transform* transform = nullptr;
    const AudioLowPassFilter* lowPass = nullptr;
    AudioSource3DBatch::FindComponents(*this, nullptr, transform, lowPass);
    return Compute3DValuesWith(position, velocity,
                               AudioSource3DFrame::Of(listener, GetAudioManagerPointer()), lowPass,
                               nullptr);
}

AudioSource3DValues AudioSource::Update3DValues(Vector3f* positionOut, Vector3f* velocityOut)
{
    const Transform* transform = nullptr;
    const AudioLowPassFilter* lowPass = nullptr;
    AudioSource3DBatch::FindComponents(*this, TransformTypeRecord(), transform, lowPass);
    const Vector3f position = transform ? transform->WorldPosition() : Vector3f(0, 0, 0);
    const AudioSource3DFrame frame = AudioSource3DFrame::Current(GetAudioManagerPointer());
    const Vector3f velocity = (position - m_LastPosition) * frame.inverseStep;
    const AudioSource3DValues values =
        Compute3DValuesWith(position, velocity, frame, lowPass, &m_ReverbLevelMemo);
    m_LastPosition = position;
    if (positionOut)
        *positionOut = position;
    if (velocityOut)
        *velocityOut = velocity;
    return values;
}

void AudioSource3DBatch::FindComponents(const AudioSource& source, const TypeRecord* transformRecord,
                                        const Transform*& transform, const AudioLowPassFilter*& lowPass)
{
    transform = nullptr;
    lowPass = nullptr;
    const GameObject* gameObject = source.GetGameObject();
    if (gameObject == nullptr)
        return;
    const std::size_t count = gameObject->GetComponentCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const ComponentPair& pair = gameObject->GetComponentPairAt(i);
        const auto index = static_cast<std::uint32_t>(pair.typeIndex);
        if (transform == nullptr && transformRecord && transformRecord->HasDescendantIndex(index))
            transform = static_cast<const Transform*>(pair.component);
        else if (lowPass == nullptr && AudioLowPassFilter::s_TypeRecord.HasDescendantIndex(index))
            lowPass = static_cast<const AudioLowPassFilter*>(pair.component);
    }
}

namespace
{
// How far ahead the step's loops start the loads of a later source: the chain from a source to
// its world position passes through several objects, and a source's own settings, curves and
// filter lie apart; with the loads of several sources in flight the loop does not wait on
// each in turn.
constexpr std::size_t kPrefetchAhead = 4;

void PrefetchSourceState(const AudioSource& source)
{
    __builtin_prefetch(&source.m_MinDistance);
    __builtin_prefetch(&source.m_PanLevelCustomCurve);
    __builtin_prefetch(&source.m_SpreadCustomCurve);
    __builtin_prefetch(&source.m_ReverbZoneMixCustomCurve);
}
} // namespace

void AudioSource3DBatch::Clear()
{
    m_TransformRecord = TransformTypeRecord();
    m_Entries.clear();
}

void AudioSource3DBatch::Add(AudioSource& source)
{
    m_Entries.push_back(Entry{&source, nullptr, nullptr});
}

void AudioSource3DBatch::Step(const AudioSource3DFrame& frame)
{
    const std::size_t count = m_Entries.size();
    m_Positions.resize(count);
    m_Velocities.resize(count);
    m_Values.resize(count);
    // The components and places first, each source's chain started a few sources ahead.
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + 2 * kPrefetchAhead < count)
            __builtin_prefetch(m_Entries[i + 2 * kPrefetchAhead].source);
        if (i + kPrefetchAhead < count)
            if (const GameObject* gameObject = m_Entries[i + kPrefetchAhead].source->GetGameObject())
                __builtin_prefetch(gameObject);
        Entry& entry = m_Entries[i];
        FindComponents(*entry.source, m_TransformRecord, entry.transform, entry.lowPass);
        m_Positions[i] = entry.transform ? entry.transform->WorldPosition() : Vector3f(0, 0, 0);
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + kPrefetchAhead < count)
            PrefetchSourceState(*m_Entries[i + kPrefetchAhead].source);
        AudioSource& source = *m_Entries[i].source;
        const Vector3f& position = m_Positions[i];
        const Vector3f velocity = (position - source.m_LastPosition) * frame.inverseStep;
        m_Velocities[i] = velocity;
        m_Values[i] = source.Compute3DValuesWith(position, velocity, frame, m_Entries[i].lowPass,
                                                 &source.m_ReverbLevelMemo);
        source.m_LastPosition = position;
    }
}
