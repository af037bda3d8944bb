#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>

enum LightType : std::int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

// How a light casts shadows: "m_Type" 0 casts none; 2 marks soft shadows.
struct ShadowSettings
{
    std::int32_t m_Type = 0;
    std::int32_t m_Resolution = -1;
    std::int32_t m_CustomResolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;

    static constexpr std::int32_t kSoftShadows = 2;
};

// Every setting of a light and the values derived from them, in a record that culling and
// render jobs hold by reference while the light's owner edits a copy (see Light).
class RenderEventsContext;

class SharedLightData : public ThreadSharedObject
{
public:
    explicit SharedLightData(MemLabelIdentifier label);
    // A new record with one reference holding the same values as source; it takes over the
    // source's command buffers and leaves the source copies of them.
    static SharedLightData* CreateCopy(const SharedLightData& source, MemLabelIdentifier label);
    static SharedLightData* Create(MemLabelIdentifier label);

    // Writes every default setting; the bake output and the cookie stay.
    void ResetToDefaults();
    // Clamps every setting into its range.
    void CheckConsistency();
    // The derived values: final colour, spot cotangent and secant, area range.
    void Precalc();
    // The light's frame: rotation and position of its transform, without scale.
    void UpdateTransform(const Matrix4x4f& localToWorldNoScale);
    // The command buffers attached to the light's shadow rendering (see LightEvent). They run
    // while render jobs read the record, so they stay editable on a shared one.
    RenderEventsContext& GetLightEvents() const { return *m_LightEvents; }
    void RemoveAllCommandBuffers();

    float GetAreaRange() const { return m_AreaRange; }
    // The reach that shadows and culling use: the area range for area lights.
    float GetEffectiveRange() const { return m_Type == kLightArea ? m_AreaRange : m_Range; }
    Vector3f GetDirection() const { return m_LightToWorld.GetAxisZ(); }
    Vector3f GetPosition() const { return m_LightToWorld.GetPosition(); }
    bool CastsShadows() const { return m_Shadows.m_Type != 0; }

    std::int32_t m_OwnerId = 0;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t m_CullingMask = 0xFFFFFFFFu;
    std::int32_t m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_AreaSize[2] = {1.0f, 1.0f};
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_SpotCotangent = 3.7320507f;
    float m_SpotSecant = 1.0352762f;
    std::int32_t m_RenderMode = 0;
    std::int32_t m_ProbeOcclusionLightIndex = -1;
    std::int32_t m_OcclusionMaskChannel = -1;
    std::int32_t m_LightmappingMask = 0;
    std::int32_t m_Lightmapping = 4;
    std::uint8_t m_HasCookie = 0;
    std::uint8_t m_DrawHalo = 0;
    std::int32_t m_Cookie = 0;
    float m_ColorTemperature = 6570.0f;
    std::uint8_t m_UseColorTemperature = 0;
    ShadowSettings m_Shadows;
    float m_FinalColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_AreaRange = 7.053368f;
    Matrix4x4f m_LightToWorld;
    Matrix4x4f m_WorldToLight;
    float m_BounceIntensity = 1.0f;

private:
    ~SharedLightData() override;

    RenderEventsContext* m_LightEvents;
};
