#pragma once

#include "Runtime/Core/Math/Geometry/Sphere.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Camera;
struct CullingParameters;

// One sphere's change as the group's callback receives it.
struct CullingGroupEvent
{
    std::int32_t index;
    std::uint8_t previousState;
    std::uint8_t currentState;
    std::uint8_t padding[2];
};

// Spheres tested for one target camera every time that camera is culled: which are visible and
// in which distance band from a reference point each lies. Changes go to the callback, the
// visible ones first.
class CullingGroup
{
public:
    static constexpr std::uint8_t kVisibleBit = 0x80;
    static constexpr std::uint8_t kBandMask = 0x7F;
    using EventCallback = void (*)(CullingGroup& group, const CullingGroupEvent* events, int count,
                                   void* user);

    CullingGroup() = default;
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;
    ~CullingGroup() { SetActive(false); }

    void SetActive(bool active);
    bool IsActive() const { return m_ActiveIndex >= 0; }
    void SetTargetCamera(std::int32_t cameraId) { m_TargetCamera = cameraId; }
    std::int32_t GetTargetCamera() const { return m_TargetCamera; }
    void SetSpheres(const Sphere* spheres, int count);
    // Thresholds as distances; they are kept squared.
    void SetDistanceThresholds(const float* distances, int count);
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    void SetKeepBeyondLastBandVisible(bool keep) { m_KeepBeyondLastBand = keep; }
    void SetCallback(EventCallback callback, void* user)
    {
        m_Callback = callback;
        m_CallbackUser = user;
    }
    std::uint8_t GetState(int sphere) const { return m_Current[std::size_t(sphere)]; }

    // mode bit 0 visibility, bit 1 distance bands; over spheres [first, first + count).
    void Evaluate(const CullingParameters& parameters, int mode, int first, int count);
    void SendVisibleChanges();
    void SendAllChanges();
    int SphereCount() const { return int(m_Spheres.size()); }

private:
    friend void UpdateCullingGroupsForCamera(const Camera& camera,
                                             const CullingParameters& parameters);
    void SendChanges(bool visibleOnly);

    std::int32_t m_ActiveIndex = -1;
    std::int32_t m_TargetCamera = 0;
    std::vector<Sphere> m_Spheres;
    std::vector<std::uint8_t> m_Current;
    std::vector<std::uint8_t> m_Previous;
    Vector3f m_ReferencePoint;
    std::vector<float> m_SquaredThresholds;
    bool m_KeepBeyondLastBand = false;
    EventCallback m_Callback = nullptr;
    void* m_CallbackUser = nullptr;
};

// The active groups, in activation order (removals move the last into the gap).
const std::vector<CullingGroup*>& ActiveCullingGroups();
// Evaluates every active group for the camera in jobs, then sends the events of the groups that
// target it.
void UpdateCullingGroupsForCamera(const Camera& camera, const CullingParameters& parameters);
// The same with the camera's own culling parameters.
void UpdateCullingGroupsForCamera(const Camera& camera);
