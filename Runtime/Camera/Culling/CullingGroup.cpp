#include "Runtime/Camera/Culling/CullingGroup.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Core/Jobs/JobRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/PlaneGroup.h"
#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"

namespace
{
constexpr int kMinSpheresPerJob = 256;

std::vector<CullingGroup*>& GroupList()
{
    static std::vector<CullingGroup*> groups;
    return groups;
}

struct SphereRange
{
    CullingGroup* group;
    int mode;
    int first;
    int count;
};

struct GroupJob
{
    const CullingParameters* parameters;
    std::vector<SphereRange> ranges;
};
} // namespace

const std::vector<CullingGroup*>& ActiveCullingGroups()
{
    return GroupList();
}

void CullingGroup::SetActive(bool active)
{
    std::vector<CullingGroup*>& list = GroupList();
    if (active == IsActive())
        return;
    if (active)
    {
        m_ActiveIndex = std::int32_t(list.size());
        list.push_back(this);
        return;
    }
    CullingGroup* last = list.back();
    list[std::size_t(m_ActiveIndex)] = last;
    last->m_ActiveIndex = m_ActiveIndex;
    list.pop_back();
    m_ActiveIndex = -1;
}

void CullingGroup::SetSpheres(const Sphere* spheres, int count)
{
    m_Spheres.assign(spheres, spheres + std::max(0, count));
    m_Current.assign(m_Spheres.size(), 0);
    m_Previous.assign(m_Spheres.size(), 0);
}

void CullingGroup::SetDistanceThresholds(const float* distances, int count)
{
    m_SquaredThresholds.clear();
    for (int i = 0; i < count; ++i)
        m_SquaredThresholds.push_back(distances[i] * distances[i]);
}

void CullingGroup::Evaluate(const CullingParameters& parameters, int mode, int first, int count)
{
    PlaneGroup planes[3];
    const int padded = PlanesToSoA(parameters.planes, parameters.planeCount, planes);
    const std::uint8_t bandCount = std::uint8_t(m_SquaredThresholds.size());
    for (int i = first; i < first + count; ++i)
    {
        std::uint8_t& state = m_Current[std::size_t(i)];
        const Sphere& sphere = m_Spheres[std::size_t(i)];
        if (mode == 0)
        {
            state &= std::uint8_t(~kVisibleBit);
            continue;
        }
        if ((mode & 2) != 0)
        {
            const float t = SqrMagnitude(sphere.m_Center - m_ReferencePoint) -
                            sphere.m_Radius * sphere.m_Radius;
            std::uint8_t band = 0;
            for (float threshold : m_SquaredThresholds)
                band = std::uint8_t(band + (t > threshold ? 1 : 0));
            state = band;
        }
        if ((mode & 1) != 0)
        {
            const bool inside = IntersectSphereSoAPlanes(sphere, planes, padded);
            state = std::uint8_t(inside ? (state | kVisibleBit) : (state & ~kVisibleBit));
        }
        if (!m_KeepBeyondLastBand && bandCount > 0 && (state & kBandMask) >= bandCount)
            state &= std::uint8_t(~kVisibleBit);
    }
}

void CullingGroup::SendChanges(bool visibleOnly)
{
    std::vector<CullingGroupEvent> events;
    for (std::size_t i = 0; i < m_Spheres.size(); ++i)
    {
        const std::uint8_t now = m_Current[i];
        if (now == m_Previous[i] || (visibleOnly && (now & kVisibleBit) == 0))
            continue;
        events.push_back({std::int32_t(i), m_Previous[i], now, {0, 0}});
        m_Previous[i] = now;
    }
    if (m_Callback != nullptr)
        m_Callback(*this, events.data(), int(events.size()), m_CallbackUser);
}

void CullingGroup::SendVisibleChanges()
{
    SendChanges(true);
}

void CullingGroup::SendAllChanges()
{
    SendChanges(false);
}

void UpdateCullingGroupsForCamera(const Camera& camera, const CullingParameters& parameters)
{
    std::vector<CullingGroup*>& list = GroupList();
    if (list.empty())
        return;
    const std::int32_t cameraId = camera.GetInstanceID();
    GroupJob job;
    job.parameters = &parameters;
    for (CullingGroup* group : list)
    {
        const bool target = group->m_TargetCamera == cameraId;
        const bool distances = !group->m_SquaredThresholds.empty();
        const int mode = target ? (distances ? 3 : 1) : (distances ? 2 : 0);
        JobRange ranges[kMaxJobsPerRange];
        const int count = SplitRangeForJobs(ranges, group->SphereCount(), kMinSpheresPerJob);
        for (int r = 0; r < count; ++r)
            job.ranges.push_back({group, mode, ranges[r].start, ranges[r].count});
    }
    if (!job.ranges.empty())
    {
        JobFence fence;
        ScheduleJobWithFence(
            fence,
            [](void* data, unsigned index)
            {
                GroupJob& groupJob = *static_cast<GroupJob*>(data);
                const SphereRange& range = groupJob.ranges[index];
                range.group->Evaluate(*groupJob.parameters, range.mode, range.first, range.count);
            },
            &job, int(job.ranges.size()));
        CompleteJobFence(fence);
    }
    // A callback may deactivate groups: the list is read again after each one.
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        CullingGroup* group = list[i];
        if (group->m_TargetCamera != cameraId)
            continue;
        group->SendVisibleChanges();
        if (i < list.size() && list[i] == group)
            group->SendAllChanges();
    }
}

void UpdateCullingGroupsForCamera(const Camera& camera)
{
    if (GroupList().empty())
        return;
    CullingParameters parameters;
    CalculateCullingParameters(camera, parameters);
    UpdateCullingGroupsForCamera(camera, parameters);
}
