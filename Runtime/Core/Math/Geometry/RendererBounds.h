#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"

class Matrix4x4f;

// The renderer's local box expressed in the local space of its game object's transform, from
// the transform's world-to-local matrix and the renderer's world matrix and local box. A box
// with zero extent counts as no bounds: out becomes the zero box and the result is false.
bool RendererBoundsInTransformSpace(const Matrix4x4f& worldToLocal,
                                    const Matrix4x4f& rendererWorldMatrix,
                                    const AABB& rendererLocalBox, AABB& out);
