#include "Runtime/Camera/Culling/ObjectLightLists.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>

namespace
{
struct LightListJob
{
    const RenderNodeQueue* queue;
    const ActiveLights* lights;
    JobRange ranges[kMaxJobsPerRange];
    std::vector<ObjectLightRef> lists[kMaxJobsPerRange];
    std::vector<std::uint32_t>* offsets;
};

bool SkippedForLightmap(bool lightmapped, const ActiveLight& light)
{
    return lightmapped && light.lightmapMode != ActiveLight::kRealtime;
}

bool SpotLightReaches(const ActiveLight& light, const AABB& box)
{
    const float nearPlane = std::max(light.range * 1e-5f, 1e-4f);
    const float farPlane = std::max(nearPlane + 1e-4f, light.range);
    Matrix4x4f projection;
    projection.SetPerspective(light.spotAngle, 1.0f, nearPlane, farPlane);
    Matrix4x4f view;
    const Vector3f forward = NormalizeSafe(light.direction, Vector3f(0, 0, 1));
    Vector3f up = std::fabs(forward.y) < 0.99f ? Vector3f(0, 1, 0) : Vector3f(1, 0, 0);
    Vector3f right = NormalizeSafe(Cross(up, forward));
    up = Cross(forward, right);
    // Rows: right, up, -forward (the projection looks down -Z), then the translation.
    view.SetRows(right, up, -forward);
    view.SetPosition(Vector3f(-Dot(right, light.position), -Dot(up, light.position),
                              Dot(forward, light.position)));
    Plane planes[6];
    ExtractFrustumPlanes(projection * view, planes);
    return IntersectAABBPlanes(box, planes, 6);
}

float Importance(const ActiveLight& light, const AABB& box)
{
    float importance = light.importanceBase;
    if (light.type == ActiveLight::kDirectional)
    {
        if (light.castsShadows)
            importance *= 16.0f;
    }
    else
    {
        const float d2 = SqrMagnitude(box.m_Center - light.position);
        importance *= LightImportanceAttenuation(d2, light.range * light.range);
    }
    return importance + float(LightRenderModeImportanceBias(light.renderMode));
}

void BuildRange(LightListJob& job, unsigned index)
{
    const JobRange& range = job.ranges[index];
    std::vector<ObjectLightRef>& list = job.lists[index];
    const std::vector<ActiveLight>& lights = job.lights->lights;
    const int* groups = job.lights->groupCounts;
    const int suppliedStart = groups[0] + groups[1] + groups[2];
    for (int n = range.start; n < range.start + range.count; ++n)
    {
        const QueuedRenderNode& node = job.queue->GetNode(std::uint32_t(n));
        const std::size_t first = list.size();
        const std::uint32_t layerBit = 1u << (node.layer & 31);
        const bool lightmapped = node.block.lightmapIndex < 0xFFFE;
        const AABB& box = node.transform.worldBounds;
        bool supplied = false;
        for (std::size_t l = 0; l < lights.size(); ++l)
        {
            const ActiveLight& light = lights[l];
            if ((light.cullingMask & layerBit) == 0 || SkippedForLightmap(lightmapped, light))
                continue;
            bool reaches = true;
            if (light.type != ActiveLight::kDirectional)
            {
                reaches = IntersectSphereAABB(Sphere(light.position, light.range), box);
                if (reaches && light.type == ActiveLight::kSpot)
                    reaches = SpotLightReaches(light, box);
            }
            if (!reaches)
                continue;
            list.push_back({std::int32_t(l), Importance(light, box)});
            supplied = supplied || int(l) >= suppliedStart;
        }
        std::stable_sort(list.begin() + std::ptrdiff_t(first), list.end(),
                         [](const ObjectLightRef& a, const ObjectLightRef& b)
                         { return a.importance > b.importance; });
        (*job.offsets)[std::size_t(n)] =
            std::uint32_t(first) | (supplied ? ObjectLightLists::kSuppliedLightsBit : 0u);
    }
}
} // namespace

float LightImportanceAttenuation(float squaredDistance, float squaredRange)
{
    if (squaredRange <= 0.0f)
        return 0.0f;
    return 1.0f / (25.0f * squaredDistance / squaredRange + 1.0f);
}

int LightRenderModeImportanceBias(int renderMode)
{
    switch (renderMode)
    {
    case ActiveLight::kForcePixel:
        return 1000;
    case ActiveLight::kForceVertex:
        return -1000;
    default:
        return 0;
    }
}

void BuildObjectLightLists(int renderingPath, const RenderNodeQueue& queue,
                           const ActiveLights& lights, ObjectLightLists& out)
{
    (void)renderingPath;
    out.lights.clear();
    out.offsets.assign(queue.GetNodeCount() + 1, 0);
    const int nodeCount = int(queue.GetNodeCount());
    const int lightCount = int(lights.lights.size());
    if (nodeCount == 0 || lightCount == 0)
        return;
    LightListJob job;
    job.queue = &queue;
    job.lights = &lights;
    job.offsets = &out.offsets;
    const int wantedJobs = (nodeCount * lightCount + 499) / 500;
    const int perRange = std::max(1, nodeCount / std::max(1, wantedJobs));
    const int jobs = SplitRangeForJobs(job.ranges, nodeCount, perRange);
    for (int j = 0; j < jobs; ++j)
        job.lists[j].reserve(std::size_t(job.ranges[j].count) * 5);
    JobFence fence;
    ScheduleJobWithFence(
        fence, [](void* data, unsigned index) { BuildRange(*static_cast<LightListJob*>(data), index); },
        &job, jobs);
    CompleteJobFence(fence);
    // Concatenate in job order, rebasing each job's offsets by what came before it.
    for (int j = 0; j < jobs; ++j)
    {
        const std::uint32_t base = std::uint32_t(out.lights.size());
        for (int n = job.ranges[j].start; n < job.ranges[j].start + job.ranges[j].count; ++n)
        {
            std::uint32_t& offset = out.offsets[std::size_t(n)];
            offset = ((offset & ObjectLightLists::kOffsetMask) + base) |
                     (offset & ObjectLightLists::kSuppliedLightsBit);
        }
        out.lights.insert(out.lights.end(), job.lists[j].begin(), job.lists[j].end());
    }
    out.offsets[std::size_t(nodeCount)] = std::uint32_t(out.lights.size());
}
