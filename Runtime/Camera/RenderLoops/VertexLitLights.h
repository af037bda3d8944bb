#pragma once

class Matrix4x4f;
struct ActiveLight;
struct PassContext;

// The up to eight lights of a vertex-lit pass, in view space (`view`: the camera's world to
// view matrix): "velta_LightColor0..7", "velta_LightPosition0..7" (w 0 for a directional
// light, which gives the direction towards it), "velta_SpotDirection0..7",
// "velta_LightAtten0..7" (spot cone cosines, 25 / range squared, range squared),
// "velta_VertexLightParams" (light count, 0, 1, 0) and the keyword "SPOT" when any light is a
// spot light, else "POINT" when any is not directional. Unused slots are black.
void SetupVertexLitLights(const ActiveLight* const* lights, int count, const Matrix4x4f& view,
                          PassContext& context);
