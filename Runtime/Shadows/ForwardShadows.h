#pragma once

#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

class RenderTexture;
class ScreenSpaceShadowCollector;
class ShadowCasterDrawer;
class ShadowMapJobHeader;
class ShadowMapsByLight;
struct ActiveLight;
struct PassContext;
struct ShadowCullData;
struct ShadowMapRecord;

// The forward loop's view of one shadow-casting light: what it binds for the light's
// receivers and where the map comes from (the camera's cache or a job of this loop).
struct ShadowedLightRecord
{
    const ActiveLight* light = nullptr;
    RenderTexture* texture = nullptr;
    RenderTexture* perEyeTexture = nullptr;
    Matrix4x4f shadowMatrix;
    MinMaxAABB receiverBounds;
    const ShadowMapRecord* cached = nullptr;
    ShadowMapJobHeader* jobHeader = nullptr;
    bool ownsPerEyeTexture = false;
};

// Where the loop's shadow maps come from: a job for a light whose map this camera render has
// not made yet, fitted to the receivers' bounds; null when the light throws no shadow.
class ShadowJobSource
{
public:
    virtual ~ShadowJobSource() = default;
    virtual ShadowMapJobHeader* CreateShadowMapJob(const ActiveLight& light,
                                                   const MinMaxAABB& receiverBounds) = 0;
};

// What the loop's shadows read of the camera and the quality level.
struct ForwardShadowSettings
{
    Matrix4x4f worldToCamera;
    float shadowDistance = 0.0f;
    float farClip = 1000.0f;
    Vector3f fadeCenter;
    float fadeRadius = 0.0f;
    bool sphereFade = false;
    std::int32_t shadowProjection = 1;
    bool softShadows = false;       // quality "shadows" above 1 and a shadow distance
    bool cascadedShadowMaps = true; // the tier's "useCascadedShadowMaps"
    // Makes the screen-space texture of a directional light's new map; without one the map is
    // sampled directly.
    ScreenSpaceShadowCollector* collector = nullptr;
};

// The shadows of one forward loop: receivers gathered while the loop prepares, maps rendered
// or reused before it draws, bound per draw, released when it ends.
class ForwardLoopShadows
{
public:
    explicit ForwardLoopShadows(const ForwardShadowSettings& settings);
    ~ForwardLoopShadows() { End(); }

    // A receiver of an additional shadow-casting light. Local lights entirely beyond the
    // shadow distance get no record.
    void AddShadowReceiver(const MinMaxAABB& bounds, const ActiveLight& light);
    // A receiver of the main light's shadows.
    void AddMainLightReceiver(const MinMaxAABB& bounds);
    // The main light stays the main shadowed light only with a cached map or a job.
    const ActiveLight* Prepare(const ActiveLight* mainLight, ShadowMapsByLight& cache,
                               ShadowJobSource& jobs);
    // Renders the maps that are not cached, records them in the cache, and sets the fade
    // values. cameraSetup (may be null) redoes the camera's matrices after maps rendered.
    void Render(ShadowMapsByLight& cache, ShadowCasterDrawer& drawer, PassContext& context,
                void (*cameraSetup)(void* user), void* user);
    // Binds a record's map for the draws it shadows; false (keywords cleared) without one.
    bool BindForDraw(const ShadowedLightRecord& record, PassContext& context) const;
    // Releases the per-eye textures and the job headers.
    void End();

    bool ShadowsNeeded() const { return m_ShadowsNeeded; }
    const ShadowedLightRecord& MainRecord() const { return m_Main; }
    const std::vector<ShadowedLightRecord>& Records() const { return m_Records; }
    // The record of a light, or null.
    const ShadowedLightRecord* Find(const ActiveLight& light) const;
    // Distances the fade runs with: the shadow distance d and the fade end e.
    float FadeDistance() const { return m_FadeEnd; }

private:
    void PrepareRecord(ShadowedLightRecord& record, ShadowMapsByLight& cache, ShadowJobSource& jobs);
    void RenderRecord(ShadowedLightRecord& record, ShadowMapsByLight& cache,
                      ShadowCasterDrawer& drawer, PassContext& context);

    ForwardShadowSettings m_Settings;
    ShadowedLightRecord m_Main;
    std::vector<ShadowedLightRecord> m_Records;
    bool m_ShadowsNeeded = false;
    float m_FadeEnd = 0.0f;
};

// Sets "_ShadowMapTexture", the world-to-shadow matrix, the fade and the sampling offsets of a
// map for the receivers of a light; false when there is no texture.
bool BindShadowMap(const ActiveLight& light, RenderTexture* texture, const Matrix4x4f& shadowMatrix,
                   float shadowDistance, float fadeDistance, float farClip, PassContext& context);
