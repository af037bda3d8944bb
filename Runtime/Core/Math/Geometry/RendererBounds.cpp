#include "Runtime/Core/Math/Geometry/RendererBounds.h"

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"

bool RendererBoundsInTransformSpace(const Matrix4x4f& worldToLocal,
                                    const Matrix4x4f& rendererWorldMatrix,
                                    const AABB& rendererLocalBox, AABB& out)
{
    if (rendererLocalBox.m_Extent == Vector3f::zero)
    {
        out = AABB::zero;
        return false;
    }
    Matrix4x4f m = worldToLocal;
    m.MultiplyInPlace(rendererWorldMatrix);
    out = TransformAABB(rendererLocalBox, m);
    return true;
}
