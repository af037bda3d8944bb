#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Shadows/ShadowCullData.h"

namespace ShadowTestScenes
{
// A camera at `position` looking down -z of its frame (x right, y up): perspective with the
// field of view, or orthographic with the size when fieldOfView is 0.
inline ShadowCameraData Camera(const Vector3f& position, const Vector3f& right, const Vector3f& up,
                               float fieldOfView, float nearClip, float farClip,
                               float orthographicSize = 5.0f)
{
    ShadowCameraData camera;
    camera.cameraToWorld.SetAxesAndPosition(position, right, up, Cross(right, up));
    camera.cameraToWorld.InvertAffine(camera.worldToCamera);
    camera.nearClip = nearClip;
    camera.farClip = farClip;
    camera.aspect = 1.0f;
    camera.orthographic = fieldOfView == 0.0f;
    camera.orthographicSize = orthographicSize;
    camera.fieldOfView = camera.orthographic ? 60.0f : fieldOfView;
    if (camera.orthographic)
        camera.projection.SetOrtho(-orthographicSize, orthographicSize, -orthographicSize,
                                   orthographicSize, nearClip, farClip);
    else
        camera.projection.SetPerspective(fieldOfView, 1.0f, nearClip, farClip);
    camera.cullingMatrix = camera.projection * camera.worldToCamera;
    camera.viewportWidth = 16.0f;
    camera.viewportHeight = 16.0f;
    return camera;
}

// The camera at the origin looking down -z with a 90 degree view from 1 to 100.
inline ShadowCameraData ForwardCamera()
{
    return Camera(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), 90.0f, 1.0f, 100.0f);
}

// A light of the type shining along `direction`, its right axis `right`; one reference.
inline SharedLightData* MakeLight(LightType type, const Vector3f& position, const Vector3f& right,
                                  const Vector3f& direction)
{
    SharedLightData* light = SharedLightData::Create(kMemTest);
    light->m_Type = type;
    light->m_Shadows.m_Type = 1;
    Matrix4x4f frame;
    frame.SetAxesAndPosition(position, right, Cross(direction, right), direction);
    light->UpdateTransform(frame);
    light->Precalc();
    return light;
}

// Sunlight straight down: right along x, up along +z.
inline SharedLightData* DownwardSun()
{
    return MakeLight(kLightDirectional, Vector3f(0, 50, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0));
}

// Casters write their depth as the light sees them.
inline const char* const kShadowCasterProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
out highp vec4 o_Colour;
void main() { o_Colour = vec4(1.0); }
#endif
)";
} // namespace ShadowTestScenes
