#include "Runtime/Meshes/LODGroupManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/LODGroup.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float BitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool LastLevelIsBillboard(const LODGroup& group)
{
    const dynamic_array<LOD>& lods = group.GetLODs();
    if (lods.empty() || lods[lods.size() - 1].renderers.size() != 1)
        return false;
    const Renderer* renderer = lods[lods.size() - 1].renderers[0].renderer.Get();
    return dynamic_cast<const BillboardRenderer*>(renderer) != nullptr;
}
} // namespace

void CameraLODData::Init(const void* owner, std::size_t slots, std::uint8_t initialMask,
                         float initialFade)
{
    camera = owner;
    lastUpdateTime = 0.0;
    masks.assign(std::max<std::size_t>(slots, 1), 0);
    fades.assign(std::max<std::size_t>(slots, 1), 0.0f);
    masks[0] = initialMask;
    fades[0] = initialFade;
}

bool CameraLODData::BeginUpdate(double now)
{
    if (now - lastUpdateTime > double(0.001f))
    {
        lastUpdateTime = now;
        return true;
    }
    return false;
}

void CameraLODData::Reset()
{
    masks.resize(1);
    fades.resize(1);
}

std::uint32_t LODGroupManager::AddGroup(LODGroup& group, const Vector3f& worldReferencePoint,
                                        float worldSize)
{
    if (m_Entries.size() >= kMaximumEntries)
    {
        WarningStringObject("Reaching maximum allowed number of LODGroups. Skipping.",
                            group.GetInstanceID());
        return 0;
    }
    const std::uint32_t index = std::uint32_t(m_Entries.size());
    m_Entries.emplace_back();
    UpdateEntry(index, group, worldReferencePoint, worldSize);
    for (const std::unique_ptr<CameraLODData>& record : m_Cameras)
    {
        record->masks.push_back(0);
        record->fades.push_back(0.0f);
    }
    m_Entries[index].forcedMask = 0;
    return index;
}

void LODGroupManager::RemoveGroup(std::uint32_t index)
{
    if (index == 0 || index >= m_Entries.size())
        return;
    const std::size_t last = m_Entries.size() - 1;
    if (m_Entries[last].group != nullptr)
        m_Entries[last].group->SetGroupIndex(std::int32_t(index));
    m_Entries[index] = m_Entries[last];
    m_Entries.pop_back();
    for (const std::unique_ptr<CameraLODData>& record : m_Cameras)
    {
        if (record->masks.size() <= last)
            continue;
        record->masks[index] = record->masks[last];
        record->fades[index] = record->fades[last];
        record->masks.pop_back();
        record->fades.pop_back();
    }
}

void LODGroupManager::UpdateEntry(std::uint32_t index, LODGroup& group,
                                  const Vector3f& worldReferencePoint, float worldSize)
{
    LODGroupEntry& entry = m_Entries[index];
    const dynamic_array<LOD>& lods = group.GetLODs();
    const std::uint32_t count =
        std::uint32_t(std::min<std::size_t>(lods.size(), kMaximumLODLevels));
    entry.worldReferencePoint = worldReferencePoint;
    entry.worldSize = worldSize;
    entry.group = &group;
    entry.levelCount = count;
    entry.maximumDistance = 0.0f;

    const std::int32_t fadeMode = group.GetFadeMode();
    std::uint32_t interpolated = 0;
    if (fadeMode == kLODFadeInterpolate && count > 0)
    {
        if (LastLevelIsBillboard(group))
            interpolated = count < 2 ? 0 : count - 2;
        else
            interpolated = count - 1;
    }
    bool animated = group.GetAnimateCrossFading();
    if (animated && count == kMaximumLODLevels)
    {
        const basic_string message = FormatString(
            "Animated Cross-fading is disabled for LODGroups with %d LODs.", kMaximumLODLevels);
        WarningStringObject(message, group.GetInstanceID());
        animated = false;
    }

    for (std::uint32_t i = 0; i < kMaximumLODLevels; ++i)
    {
        entry.distances[i] = 0.0f;
        entry.fadeParameters[i] = 0;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const float height = lods[i].screenRelativeHeight;
        const float d = worldSize / height;
        entry.distances[i] = d;
        entry.maximumDistance = std::max(entry.maximumDistance, d);
        if (!(std::fabs(worldSize) > 1e-6f))
            continue;
        if (i >= interpolated && fadeMode != kLODFadeNone)
        {
            if (animated)
            {
                entry.fadeParameters[i] =
                    i == interpolated ? kLODFadeAnimatedFirst : kLODFadeAnimatedLater;
            }
            else if (lods[i].fadeTransitionWidth > 1e-5f)
            {
                const float previous = i == 0 ? 1.0f : lods[i - 1].screenRelativeHeight;
                const float start = height + lods[i].fadeTransitionWidth * (previous - height);
                const float band = d - worldSize / start;
                entry.fadeParameters[i] = band > 0.0f ? FloatBits(band) : 0;
            }
        }
        else if (i < interpolated && fadeMode == kLODFadeInterpolate)
        {
            entry.fadeParameters[i] = kLODFadeInterpolated;
        }
    }
}

void LODGroupManager::Reserve(std::size_t count)
{
    m_Entries.reserve(count);
    for (const std::unique_ptr<CameraLODData>& record : m_Cameras)
    {
        record->masks.reserve(count);
        record->fades.reserve(count);
    }
}

void LODGroupManager::ResetToSentinel()
{
    m_Entries.resize(1);
    for (const std::unique_ptr<CameraLODData>& record : m_Cameras)
        record->Reset();
}

CameraLODResult LODGroupManager::UpdateCameraLODData(const CameraLODParameters& parameters,
                                                     const void* camera, float deltaTime)
{
    CameraLODData* record = nullptr;
    for (const std::unique_ptr<CameraLODData>& candidate : m_Cameras)
        if (candidate->camera == camera)
            record = candidate.get();
    if (record == nullptr)
    {
        m_Cameras.push_back(std::make_unique<CameraLODData>());
        record = m_Cameras.back().get();
        record->Init(camera, m_Entries.size(), 0, 0.0f);
    }
    if (record->BeginUpdate(m_Clock()))
        SelectLODs(parameters, record->masks.data(), record->fades.data(), deltaTime);
    return CameraLODResult{record->masks.data(), record->fades.data(), record->masks.size()};
}

void LODGroupManager::PurgeStaleCameraData()
{
    const double now = m_Clock();
    for (std::size_t i = 0; i < m_Cameras.size();)
    {
        const float age = float(now - m_Cameras[i]->lastUpdateTime);
        if (age > m_CrossFadeAnimationDuration)
        {
            m_Cameras[i] = std::move(m_Cameras.back());
            m_Cameras.pop_back();
            continue;
        }
        ++i;
    }
}

void LODGroupManager::RemoveCamera(const void* camera)
{
    for (std::size_t i = 0; i < m_Cameras.size(); ++i)
    {
        if (m_Cameras[i]->camera != camera)
            continue;
        m_Cameras[i] = std::move(m_Cameras.back());
        m_Cameras.pop_back();
        return;
    }
}

void LODGroupManager::SelectLODs(const CameraLODParameters& parameters, std::uint8_t* masks,
                                 float* fades, float deltaTime) const
{
    float screenHeight;
    if (parameters.orthographic)
    {
        screenHeight = 2.0f * parameters.orthographicSize;
    }
    else
    {
        const float twoPi = 2.0f * float(M_PI);
        const float angle = parameters.fieldOfView / 360.0f * twoPi * 0.5f;
        screenHeight = 2.0f * float(std::tan(double(angle)));
    }
    const float q = screenHeight / m_LODBias;
    fades[0] = 0.0f;
    const std::uint32_t start = std::uint32_t(m_MaximumLOD);
    const std::uint32_t firstBit = 1u << std::min<std::uint32_t>(start, 7);
    const float step = deltaTime / m_CrossFadeAnimationDuration;
    const std::size_t count = m_Entries.size();
    const float qq = q * q;
    for (std::size_t e = 1; e < count; ++e)
    {
        const LODGroupEntry& entry = m_Entries[e];
        float v = q;
        if (!parameters.orthographic)
        {
            const Vector3f d = entry.worldReferencePoint - parameters.position;
            const float squared = qq * (d.x * d.x + d.y * d.y + d.z * d.z);
            // Most groups are beyond their last level: settle those without the square root
            // (for a positive maximum distance m, m > sqrt(s) exactly when m * m > s).
            const float m = entry.maximumDistance;
            if (entry.forcedMask == 0 && !(m > 0.0f && m * m > squared) &&
                (entry.levelCount == 0 ||
                 (entry.fadeParameters[entry.levelCount - 1] & ~2u) != kLODFadeAnimatedFirst))
            {
                masks[e] = 0;
                fades[e] = 0.0f;
                continue;
            }
            v = std::sqrt(squared);
        }
        SelectGroupLOD(entry, start, firstBit, masks[e], fades[e], v, step);
    }
}

void LODGroupManager::SelectGroupLOD(const LODGroupEntry& entry, std::uint32_t start,
                                     std::uint32_t bit, std::uint8_t& mask, float& fade, float v,
                                     float step)
{
    if (entry.forcedMask != 0)
    {
        mask = std::uint8_t(entry.forcedMask);
        fade = 0.0f;
        return;
    }
    std::uint32_t chosen = entry.levelCount;
    if (entry.levelCount > start && entry.maximumDistance > v)
    {
        for (std::uint32_t i = start; i < entry.levelCount; ++i, bit = (bit << 1) & 0xFF)
        {
            if (entry.distances[i] > v)
            {
                chosen = i;
                break;
            }
        }
        if (chosen == entry.levelCount)
        {
            mask = 0;
            fade = 0.0f;
            return;
        }
    }
    else
    {
        // Beyond the last level: drawn only while the last level fades out over time.
        const std::uint32_t count = entry.levelCount;
        if (count == 0 || (entry.fadeParameters[count - 1] & ~2u) != kLODFadeAnimatedFirst)
        {
            mask = 0;
            fade = 0.0f;
            return;
        }
        const std::uint8_t beyond = std::uint8_t((1u << count) & 0xFF);
        const std::uint8_t last = std::uint8_t((1u << (count - 1)) & 0xFF);
        if (step <= 0.0f)
        {
            mask = beyond;
            fade = 0.0f;
        }
        else if (mask == last)
        {
            mask = std::uint8_t(last | beyond);
            fade = 1.0f;
        }
        else if (mask == std::uint8_t(last | beyond))
        {
            fade -= step;
            if (!(fade > 0.0f))
            {
                mask = beyond;
                fade = 0.0f;
            }
        }
        else
        {
            mask = beyond;
            fade = 0.0f;
        }
        return;
    }

    const float distance = entry.distances[chosen];
    const std::uint32_t parameter = entry.fadeParameters[chosen];
    const float band = BitsFloat(parameter);
    if (parameter != kLODFadeInterpolated && (parameter & 0x80000000u) == 0 && band > 0.0f)
    {
        const float r = distance - v;
        if (r >= band)
        {
            mask = std::uint8_t(bit);
            fade = 0.0f;
        }
        else
        {
            mask = std::uint8_t((bit | (bit << 1)) & 0xFF);
            fade = r / band;
        }
    }
    else if (parameter == kLODFadeInterpolated)
    {
        const float previous = chosen == 0 ? entry.worldSize : entry.distances[chosen - 1];
        mask = std::uint8_t(bit);
        fade = (v - previous) / (distance - previous);
    }
    else if ((parameter & ~2u) == kLODFadeAnimatedFirst)
    {
        if (!UpdateAnimatedFade((parameter & 2u) != 0, bit, mask, fade, step))
        {
            mask = std::uint8_t(bit);
            fade = 0.0f;
        }
    }
    else
    {
        mask = std::uint8_t(bit);
        fade = 0.0f;
    }
}

bool LODGroupManager::UpdateAnimatedFade(bool later, std::uint32_t bit, std::uint8_t& mask,
                                         float& fade, float step)
{
    if (step <= 0.0f)
        return false;
    if (later)
    {
        const std::uint32_t finer = bit >> 1;
        if (mask == finer)
        {
            mask = std::uint8_t(finer | bit);
            fade = 1.0f;
            return true;
        }
        if (mask == (finer | bit))
        {
            fade -= step;
            if (!(fade > 0.0f))
            {
                mask = std::uint8_t(bit);
                fade = 0.0f;
            }
            return true;
        }
    }
    const std::uint32_t coarser = (bit << 1) & 0xFF;
    if (mask == coarser)
    {
        mask = std::uint8_t(bit | coarser);
        fade = 0.0f;
        return true;
    }
    if (mask == (coarser | bit))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = std::uint8_t(bit);
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

float LODGroupManager::ComputeRendererFade(std::uint32_t rendererMask, std::uint32_t groupMask,
                                           float fade)
{
    const std::uint32_t g = groupMask & 0xFF;
    const int bits = __builtin_popcount(g);
    if (bits == 1)
        return std::min(-fade, 0.0f);
    if ((g & rendererMask) == g)
        return 0.0f;
    if (bits != 2)
        return 0.0f;
    const std::uint32_t highest = 1u << (31 - __builtin_clz(g));
    const std::uint32_t low = highest >> 1;
    const float clamped = fade <= 0.5f ? std::clamp(fade, 0.001f, 0.499f)
                                       : std::clamp(fade, 0.501f, 0.999f);
    return (rendererMask & low) != 0 ? clamped : 1.0f - clamped;
}
