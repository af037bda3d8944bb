#pragma once

class Matrix4x4f;
class ShadowMapJobHeader;

// Copies a matrix, negating its third row (clip depth) when reversed.
void ApplyReversedDepth(bool reversed, const Matrix4x4f& source, Matrix4x4f& destination);

// The split distances and fractions of a directional light's cascades from the camera's near
// plane to the shadow distance: cascadeCount of 1, 2 or 4 (any other count keeps the ends).
// Slots past the count continue by 1% steps.
void ComputeCascadeSplits(ShadowMapJobHeader& header, float nearClip, float cascade2Split,
                          const float cascade4Split[3]);

// Copies the light's values into the header and fits the light's cameras: up to four cascades
// of a directional light laid out as tiles of one map, with their world-to-shadow matrices
// and split spheres, and each caster's cascade mask. The header's casters, caster bounds,
// cull data, size, splits and projection mode are set before.
void ComputeShadowCascades(ShadowMapJobHeader& header);
