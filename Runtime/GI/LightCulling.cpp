#include "Runtime/GI/LightCulling.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/SharedLightData.h"

#include <limits>
#include <vector>

namespace
{
constexpr int kRenderModeNeverMain = 2;
// The groups of ActiveLights, in their order.
constexpr int kGroupDirectional = 0;
constexpr int kGroupVisibleSpot = 1;
constexpr int kGroupVisiblePoint = 2;
constexpr int kGroupNearSpot = 3;
constexpr int kGroupNearPoint = 4;

struct CulledLight
{
    const Light* owner;
    const SharedLightData* data;
    Vector3f centre;
    float radius;
    float outside;
};

ActiveLight MakeRecord(const CulledLight& culled)
{
    const SharedLightData& data = *culled.data;
    ActiveLight record;
    record.light = &data;
    record.instanceId = culled.owner->GetInstanceID();
    record.type = data.m_Type;
    record.lightmapMode = LightBakeState(data);
    record.cullingMask = data.m_CullingMask;
    record.position = data.GetPosition();
    record.direction = data.GetDirection();
    record.range = data.GetEffectiveRange();
    record.spotAngle = data.m_SpotAngle;
    record.renderMode = data.m_RenderMode;
    record.bakedOnly = record.lightmapMode == ActiveLight::kBaked;
    record.boundingSphere = Sphere(culled.centre, culled.radius);
    record.castsShadows = data.CastsShadows();
    return record;
}

void AddDirectionalLights(const std::vector<CulledLight>& lights, ActiveLights& out)
{
    std::vector<SharedLightData*> data;
    for (const CulledLight& light : lights)
        data.push_back(const_cast<SharedLightData*>(light.data));
    const int main = FindMainLightIndex(data.data(), int(data.size()));
    if (main >= 0)
        out.lights.push_back(MakeRecord(lights[std::size_t(main)]));
    out.hasMainLight = main >= 0;
    out.mainLightCastsShadows = main >= 0 && lights[std::size_t(main)].data->CastsShadows();
    for (std::size_t i = 0; i < lights.size(); ++i)
        if (int(i) != main)
            out.lights.push_back(MakeRecord(lights[i]));
    out.groupCounts[kGroupDirectional] = int(lights.size());
}

void AddLocalLights(const LightCullingView& view, const std::vector<CulledLight>& lights, bool visible,
                    ActiveLights& out)
{
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        int count = 0;
        for (const CulledLight& light : lights)
        {
            const bool inView = light.outside < light.radius;
            if (light.data->m_Type != type || inView != visible)
                continue;
            ActiveLight record = MakeRecord(light);
            record.visible = visible;
            record.castsShadows = visible && light.data->CastsShadows() &&
                                  view.shadowDistance > view.nearClip;
            out.lights.push_back(record);
            ++count;
        }
        const int group = type == kLightSpot ? (visible ? kGroupVisibleSpot : kGroupNearSpot)
                                             : (visible ? kGroupVisiblePoint : kGroupNearPoint);
        out.groupCounts[group] = count;
    }
}
} // namespace

const SharedLightData& LightDataOf(const ActiveLight& light)
{
    return *static_cast<const SharedLightData*>(light.light);
}

float LightBrightness(const SharedLightData& light)
{
    return light.m_Intensity * (0.3f * light.m_Color[0] + 0.59f * light.m_Color[1] + 0.11f * light.m_Color[2]);
}

int LightBakeState(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return 2;
    const std::int32_t mask = light.m_LightmappingMask == 0 ? 0x10001 : light.m_LightmappingMask;
    if (mask & 1)
        return 0;
    if (mask & 2)
        return 2;
    return (mask & 4) ? 1 : 0;
}

bool IsLightActiveForCulling(const SharedLightData& light, std::uint32_t layerMask)
{
    if (LightBakeState(light) == 2 || (light.m_CullingMask & layerMask) == 0 || light.m_Intensity < 0.001f)
        return false;
    switch (light.m_Type)
    {
    case kLightPoint:
        return light.m_Range >= 1e-8f;
    case kLightSpot:
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    default:
        return true;
    }
}

int FindMainLightIndex(SharedLightData* const* lights, int count)
{
    int best = -1;
    float bestScore = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        if (lights[i]->m_RenderMode == kRenderModeNeverMain)
            continue;
        float score = LightBrightness(*lights[i]);
        if (lights[i]->CastsShadows())
            score *= 16.0f;
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void CullLights(const LightCullingView& view, ActiveLights& out)
{
    out.Clear();
    std::vector<CulledLight> directional;
    std::vector<CulledLight> local;
    // Bounded: every light is in the list once.
    for (Light* light = Light::FirstInList(); light != nullptr; light = light->NextInList())
    {
        const SharedLightData& data = light->GetLightData();
        if (!IsLightActiveForCulling(data, view.cullingMask))
            continue;
        if (data.m_Type == kLightDirectional)
        {
            const float inf = std::numeric_limits<float>::infinity();
            directional.push_back({light, &data, Vector3f(0, 0, 0), inf, 0.0f});
            continue;
        }
        if (data.m_Type != kLightSpot && data.m_Type != kLightPoint)
        {
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
            continue;
        }
        const float radius = data.m_Range * (data.m_Type == kLightSpot ? data.m_SpotSecant : 1.0f);
        const Vector3f centre = data.GetPosition();
        const float outside =
            view.planes != nullptr ? DistanceBehindPlanes(centre, view.planes, view.planeCount) : 0.0f;
        if (outside < 2.0f * radius)
            local.push_back({light, &data, centre, radius, outside});
    }
    AddDirectionalLights(directional, out);
    AddLocalLights(view, local, true, out);
    AddLocalLights(view, local, false, out);
    // Each light whose shadows this view renders gets the index of its shadow record.
    std::int32_t shadowed = 0;
    for (ActiveLight& record : out.lights)
    {
        out.anyLightCastsShadows |= record.castsShadows;
        record.shadowCasterIndex = record.castsShadows ? shadowed++ : -1;
    }
}
