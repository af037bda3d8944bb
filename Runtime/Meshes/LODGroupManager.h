#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <cstdint>
#include <memory>
#include <vector>

class LODGroup;

// Fade parameter markers, as bit patterns of the stored float.
inline constexpr std::uint32_t kLODFadeInterpolated = 0x80000000u;
inline constexpr std::uint32_t kLODFadeAnimatedFirst = 0x80000001u;
inline constexpr std::uint32_t kLODFadeAnimatedLater = 0x80000003u;
inline constexpr int kMaximumLODLevels = 8;

// One registered group as selection reads it: flat, indexed directly by the renderers' culling
// nodes. Entry 0 is the zero-filled sentinel that stands for "no LOD control".
struct LODGroupEntry
{
    Vector3f worldReferencePoint{0.0f, 0.0f, 0.0f};
    float worldSize = 0.0f;
    float maximumDistance = 0.0f;
    std::uint32_t levelCount = 0;
    float distances[kMaximumLODLevels] = {};
    // Per level: 0, a positive fade band width, or one of the markers above.
    std::uint32_t fadeParameters[kMaximumLODLevels] = {};
    LODGroup* group = nullptr;
    // 0: choose by distance; otherwise the mask as is.
    std::uint32_t forcedMask = 0;
};

// What culling knows of the camera.
struct CameraLODParameters
{
    bool orthographic = false;
    Vector3f position{0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
};

// One camera's latest choice: a mask of the levels to draw and a fade per entry.
struct CameraLODData
{
    const void* camera = nullptr;
    double lastUpdateTime = 0.0;
    std::vector<std::uint8_t> masks;
    std::vector<float> fades;

    // Sizes both arrays to the slot count and sets the reserved slot 0 to the given values; the
    // other elements are zero.
    void Init(const void* owner, std::size_t slots, std::uint8_t initialMask, float initialFade);
    // True (and the time stored) when more than a millisecond has passed since the last update.
    bool BeginUpdate(double now);
    // Keeps only the reserved slot.
    void Reset();
};

// The selected masks and fades of one camera, valid until the manager changes.
struct CameraLODResult
{
    const std::uint8_t* masks = nullptr;
    const float* fades = nullptr;
    std::size_t count = 0;
};

// Keeps one entry per registered LOD group and chooses, per camera, each group's level and the
// fade of the transition between two levels. The global manager also carries the distance bias
// and the first level that may be chosen, which the quality settings write. Main thread.
class LODGroupManager
{
public:
    using Clock = double (*)();

    LODGroupManager() { m_Entries.emplace_back(); }

    float m_LODBias = 1.0f;
    int m_MaximumLOD = 0;
    float m_CrossFadeAnimationDuration = 0.5f;
    std::int32_t m_ManagerIndex = 0;
    // Seconds since start-up; tests install their own.
    Clock m_Clock = &GetTimeSinceStartup;

    static constexpr std::size_t kMaximumEntries = 0x10000000;

    // The new entry's index, or 0 (after a warning) when the manager is full.
    std::uint32_t AddGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // The last entry moves into the hole; its group is told its new index.
    void RemoveGroup(std::uint32_t index);
    void UpdateEntry(std::uint32_t index, LODGroup& group, const Vector3f& worldReferencePoint,
                     float worldSize);
    LODGroupEntry& GetEntry(std::uint32_t index) { return m_Entries[index]; }
    const LODGroupEntry& GetEntry(std::uint32_t index) const { return m_Entries[index]; }
    std::size_t GetEntryCount() const { return m_Entries.size(); }
    void Reserve(std::size_t count);
    void ResetToSentinel();

    // The camera's masks and fades, chosen again when more than a millisecond passed since the
    // camera's last choice.
    CameraLODResult UpdateCameraLODData(const CameraLODParameters& parameters, const void* camera,
                                        float deltaTime);
    // Drops the records of cameras that have not culled for longer than the fade duration.
    void PurgeStaleCameraData();
    void RemoveCamera(const void* camera);
    std::size_t GetCameraRecordCount() const { return m_Cameras.size(); }

    // One pass over the entries for one camera; masks[0] is left alone.
    void SelectLODs(const CameraLODParameters& parameters, std::uint8_t* masks, float* fades,
                    float deltaTime) const;
    static void SelectGroupLOD(const LODGroupEntry& entry, std::uint32_t start,
                               std::uint32_t firstBit, std::uint8_t& mask, float& fade, float v,
                               float step);
    // True when it advanced a time-animated transition.
    static bool UpdateAnimatedFade(bool later, std::uint32_t bit, std::uint8_t& mask, float& fade,
                                   float step);
    // The fade a renderer of mask R draws with when its group chose mask G with fade x.
    static float ComputeRendererFade(std::uint32_t rendererMask, std::uint32_t groupMask,
                                     float fade);

private:
    std::vector<LODGroupEntry> m_Entries;
    std::vector<std::unique_ptr<CameraLODData>> m_Cameras;
};

inline LODGroupManager*& LODGroupManagerSlot()
{
    static LODGroupManager* manager = nullptr;
    return manager;
}

inline LODGroupManager* GetLODGroupManagerPtr()
{
    return LODGroupManagerSlot();
}

// Installs the manager (null removes it); the caller keeps ownership.
inline void SetLODGroupManager(LODGroupManager* manager)
{
    LODGroupManagerSlot() = manager;
}
