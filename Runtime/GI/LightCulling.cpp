#include "Runtime/GI/LightCulling.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"
#include "Runtime/GI/ActiveLight.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/SharedLightData.h"

#include <limits>
#include <vector>

namespace
{
constexpr int kRenderModeNeverMain = 2;

int BakeState(const SharedLightData& light)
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

void InitFromLight(ActiveLight& record, const SharedLightData& light)
{
    record.bakeState = BakeState(light);
    record.cullingMask = light.m_CullingMask;
    record.renderMode = light.m_RenderMode;
    record.type = light.m_Type;
    record.brightness = LightBrightness(light);
    const Vector3f position = light.GetPosition();
    record.positionAndRange = Vector4f(position.x, position.y, position.z, light.GetEffectiveRange());
}

void AddDirectionalLights(const std::vector<SharedLightData*>& lights, ActiveLights& out)
{
    const int main = FindMainLightIndex(lights.data(), int(lights.size()));
    auto add = [&](SharedLightData& light)
    {
        ActiveLight& record = out.Append(light);
        InitFromLight(record, light);
        const float inf = std::numeric_limits<float>::infinity();
        record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
        record.castsShadowsInView = true;
    };
    if (main >= 0)
        add(*lights[std::size_t(main)]);
    out.hasMainLight = main >= 0;
    for (std::size_t i = 0; i < lights.size(); ++i)
    {
        out.anyDirectionalShadows |= lights[i]->CastsShadows();
        if (int(i) != main)
            add(*lights[i]);
    }
    out.directionalCount = lights.size();
}

struct LocalLight
{
    SharedLightData* light;
    Vector3f centre;
    float radius;
    float outside;
};

void AddLocalLights(const LightCullingView& view, const std::vector<LocalLight>& lights, bool visible,
                    ActiveLights& out)
{
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        std::size_t count = 0;
        for (const LocalLight& local : lights)
        {
            const bool inView = local.outside < local.radius;
            if (local.light->m_Type != type || inView != visible)
                continue;
            ActiveLight& record = out.Append(*local.light);
            InitFromLight(record, *local.light);
            record.visible = visible;
            record.fading = !visible;
            record.fadeWeight = visible ? 1.0f : 1.0f - (local.outside - local.radius) / local.radius;
            record.boundingSphere = Vector4f(local.centre.x, local.centre.y, local.centre.z, local.radius);
            record.bounds = AABB(local.centre, Vector3f(local.radius, local.radius, local.radius));
            if (!visible)
                record.screenRect = Vector4f(0, 0, 0, 0);
            record.castsShadowsInView = visible && local.light->CastsShadows() &&
                                        view.shadowDistance > view.nearClip;
            ++count;
        }
        std::size_t& slot = type == kLightSpot ? (visible ? out.visibleSpotCount : out.offscreenSpotCount)
                                               : (visible ? out.visiblePointCount : out.offscreenPointCount);
        slot = count;
    }
}
} // namespace

float LightBrightness(const SharedLightData& light)
{
    return light.m_Intensity * (0.3f * light.m_Color[0] + 0.59f * light.m_Color[1] + 0.11f * light.m_Color[2]);
}

bool IsLightActiveForCulling(const SharedLightData& light, std::uint32_t layerMask)
{
    if (BakeState(light) == 2 || (light.m_CullingMask & layerMask) == 0 || light.m_Intensity < 0.001f)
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
    std::vector<SharedLightData*> directional;
    std::vector<LocalLight> local;
    // Bounded: every light is in the list once.
    for (Light* light = Light::FirstInList(); light != nullptr; light = light->NextInList())
    {
        SharedLightData& data = const_cast<SharedLightData&>(light->GetLightData());
        if (!IsLightActiveForCulling(data, view.cullingMask))
            continue;
        if (data.m_Type == kLightDirectional)
        {
            directional.push_back(&data);
            continue;
        }
        if (data.m_Type != kLightSpot && data.m_Type != kLightPoint)
        {
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
            continue;
        }
        const float radius = data.m_Range * (data.m_Type == kLightSpot ? data.m_SpotSecant : 1.0f);
        const Vector3f centre = data.GetPosition();
        const float outside = view.planes != nullptr ? DistanceBehindPlanes(centre, view.planes, view.planeCount) : 0.0f;
        if (outside < 2.0f * radius)
            local.push_back({&data, centre, radius, outside});
    }
    AddDirectionalLights(directional, out);
    AddLocalLights(view, local, true, out);
    AddLocalLights(view, local, false, out);
}
