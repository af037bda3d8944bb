#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace TransformMath;

namespace
{
// Calls visit for every node from the root down to node. The nearest 64 ancestors are
// buffered on the stack; a deeper chain visits its upper part first by recursion.
template <class Visit>
void VisitRootFirst(const TransformHierarchy& store, std::int32_t node, Visit&& visit)
{
    std::int32_t chain[64];
    int depth = 0;
    for (std::int32_t a = node; a >= 0; a = store.parentIndices[a])
    {
        if (depth == 64)
        {
            // Deeper than the buffer: visit the upper part first by recursion on the rest.
            VisitRootFirst(store, a, visit);
            break;
        }
        chain[depth++] = a;
    }
    while (depth > 0)
        visit(chain[--depth]);
}
} // namespace

#if defined(__SSE2__)
namespace
{
template <int X, int Y, int Z, int W>
__m128 Swizzle(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(W, Z, Y, X));
}

// position + rotation (scale ⊙ p) as rotation-matrix rows folded into three lane-wise
// products: R v = d ⊙ v + m ⊙ v.yzx + n ⊙ v.zxy, with the scale folded into d, m and n. The
// coefficients depend only on the node, so along a chain only one shuffle, one multiply and
// two additions per step stay on the critical path.
__m128 TransformPointScaled(const TransformTRS& trs, __m128 p)
{
    const __m128 q = _mm_load_ps(trs.rotation.GetPtr());
    const __m128 s = _mm_load_ps(trs.scale);
    const __m128 q2 = _mm_add_ps(q, q);
    const __m128 squares = _mm_mul_ps(q, q2); // (xx, yy, zz, ww) doubled
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 diagonal =
        _mm_sub_ps(one, _mm_add_ps(Swizzle<1, 0, 0, 3>(squares), Swizzle<2, 2, 1, 3>(squares)));
    const __m128 products = _mm_mul_ps(q, Swizzle<1, 2, 0, 3>(q2)); // (xy, yz, zx) doubled
    const __m128 wTerms = _mm_mul_ps(Swizzle<3, 3, 3, 3>(q), Swizzle<2, 0, 1, 3>(q2)); // wz wx wy
    const __m128 plus = _mm_add_ps(products, wTerms);  // (xy+wz, yz+wx, zx+wy)
    const __m128 minus = _mm_sub_ps(products, wTerms); // (xy−wz, yz−wx, zx−wy)
    const __m128 d = _mm_mul_ps(diagonal, s);
    const __m128 m = _mm_mul_ps(minus, Swizzle<1, 2, 0, 3>(s));
    const __m128 n = _mm_mul_ps(Swizzle<2, 0, 1, 3>(plus), Swizzle<2, 0, 1, 3>(s));
    const __m128 position = _mm_load_ps(trs.position);
    return _mm_add_ps(
        _mm_add_ps(position, _mm_mul_ps(d, p)),
        _mm_add_ps(_mm_mul_ps(m, Swizzle<1, 2, 0, 3>(p)), _mm_mul_ps(n, Swizzle<2, 0, 1, 3>(p))));
}
} // namespace
#endif

Vector3f TransformHierarchy::WorldPosition(const TransformHierarchy& store, std::int32_t node)
{
    const TransformTRS* trs = store.localTransforms;
#if defined(__SSE2__)
    __m128 p = _mm_load_ps(trs[node].position);
    for (std::int32_t a = store.parentIndices[node]; a >= 0; a = store.parentIndices[a])
        p = TransformPointScaled(trs[a], p);
    alignas(16) float out[4];
    _mm_store_ps(out, p);
    return Vector3f(out);
#else
    Vector3f p = trs[node].Position();
    for (std::int32_t a = store.parentIndices[node]; a >= 0; a = store.parentIndices[a])
        p = TransformPointScaled(trs[a].Position(), trs[a].rotation, trs[a].Scale(), p);
    return p;
#endif
}

Quaternionf TransformHierarchy::WorldRotation(const TransformHierarchy& store, std::int32_t node)
{
    const TransformTRS* trs = store.localTransforms;
    Quaternionf q = trs[node].rotation;
    for (std::int32_t a = store.parentIndices[node]; a >= 0; a = store.parentIndices[a])
        q = trs[a].rotation * Flip(q, trs[a].Scale());
    return q;
}

Vector3f TransformHierarchy::InverseTransformPoint(const TransformHierarchy& store,
                                                   std::int32_t node, const Vector3f& point)
{
    Vector3f p = point;
    VisitRootFirst(store, node,
                   [&](std::int32_t a)
                   {
                       const TransformTRS& trs = store.localTransforms[a];
                       p = ::Scale(InverseScale(trs.Scale()),
                                   Rotate(Conjugate(trs.rotation), p - trs.Position()));
                   });
    return p;
}

Vector3f TransformHierarchy::InverseTransformDirection(const TransformHierarchy& store,
                                                       std::int32_t node, const Vector3f& direction)
{
    Vector3f d = direction;
    VisitRootFirst(store, node,
                   [&](std::int32_t a)
                   {
                       const TransformTRS& trs = store.localTransforms[a];
                       d = Rotate(Conjugate(trs.rotation), d);
                       if (a != node)
                           d = MirrorByNegativeScale(d, trs.Scale());
                   });
    return d;
}

Quaternionf TransformHierarchy::InverseTransformRotation(const TransformHierarchy& store,
                                                         std::int32_t node,
                                                         const Quaternionf& rotation)
{
    Quaternionf q = rotation;
    VisitRootFirst(store, node,
                   [&](std::int32_t a)
                   {
                       const TransformTRS& trs = store.localTransforms[a];
                       q = Flip(Conjugate(trs.rotation) * q, trs.Scale());
                   });
    return q;
}

void TransformHierarchy::InverseTransformPositionAndRotation(const TransformHierarchy& store,
                                                             std::int32_t node, Vector3f& position,
                                                             Quaternionf& rotation)
{
    VisitRootFirst(store, node,
                   [&](std::int32_t a)
                   {
                       const TransformTRS& trs = store.localTransforms[a];
                       const Quaternionf inverse = Conjugate(trs.rotation);
                       position = ::Scale(InverseScale(trs.Scale()),
                                          Rotate(inverse, position - trs.Position()));
                       rotation = Flip(inverse * rotation, trs.Scale());
                   });
}

void TransformHierarchy::WorldToLocalAffine(const TransformHierarchy& store, std::int32_t node,
                                            float out[12])
{
    // N_node N_parent ... N_root with N_a = S_a⁻¹ R_aᵀ T(−p_a); built from the root down as
    // M = N_a · M.
    Matrix3x3f linear;
    linear.SetIdentity();
    Vector3f translation = Vector3f::zero;
    VisitRootFirst(store, node,
                   [&](std::int32_t a)
                   {
                       const TransformTRS& trs = store.localTransforms[a];
                       const Matrix3x3f n = InverseRotationScaleMatrix(trs.rotation, trs.Scale());
                       linear = n * linear;
                       translation = n * (translation - trs.Position());
                   });
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[column * 3 + row] = linear(row, column);
    out[9] = translation.x;
    out[10] = translation.y;
    out[11] = translation.z;
}

std::uint32_t TransformHierarchy::WorldTransformType(const TransformHierarchy& store,
                                                     std::int32_t node)
{
    std::uint32_t type = store.transformTypes[node];
    for (std::int32_t a = store.parentIndices[node]; a >= 0; a = store.parentIndices[a])
        type = CombineTypes(type, store.transformTypes[a]);
    if ((type & kTypeNonUniform) != 0)
        type &= ~kTypeUniform;
    return type;
}

void TransformHierarchy::UpdateTransformType(TransformHierarchy& store, std::int32_t node)
{
    store.transformTypes[node] = ScaleType(store.localTransforms[node].Scale());
}

bool TransformHierarchy::SetWorldPose(TransformHierarchy& store, std::int32_t node,
                                      const Vector3f& position, const Quaternionf& rotation,
                                      const Matrix3x3f& rotationAndScale)
{
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    const std::int32_t parent = store.parentIndices[node];
    if (parent >= 0)
        InverseTransformPositionAndRotation(store, parent, localPosition, localRotation);
    localRotation = NormalizeRotation(localRotation);

    TransformTRS& trs = store.localTransforms[node];
    const bool positionChanged = trs.Position() != localPosition;
    const bool rotationChanged = trs.rotation != localRotation;
    trs.SetPosition(localPosition);
    trs.rotation = localRotation;
    std::uint32_t mask = store.positionSystems;
    if (rotationChanged)
        mask |= store.rotationSystems;
    TransformChangeDispatch::MarkSubtree(store, node, mask);

    // Scale: diag(R_localᵀ · (parent chain's rotation-scale)⁻¹ · W · RS).
    Matrix3x3f parentInverse;
    parentInverse.SetIdentity();
    for (std::int32_t a = parent; a >= 0; a = store.parentIndices[a])
    {
        const TransformTRS& ancestor = store.localTransforms[a];
        parentInverse =
            parentInverse * InverseRotationScaleMatrix(ancestor.rotation, ancestor.Scale());
    }
    Matrix3x3f world;
    QuaternionToMatrix3x3(rotation, world);
    Matrix3x3f localRotationTransposed;
    QuaternionToMatrix3x3(localRotation, localRotationTransposed);
    localRotationTransposed.Transpose();
    const Matrix3x3f local = localRotationTransposed * parentInverse * (world * rotationAndScale);
    const Vector3f scale(local(0, 0), local(1, 1), local(2, 2));
    const bool scaleChanged = trs.Scale() != scale;
    if (scaleChanged)
    {
        trs.SetScale(scale);
        UpdateTransformType(store, node);
        TransformChangeDispatch::MarkSubtree(
            store, node, store.positionSystems | store.rotationSystems | store.scaleSystems);
    }
    return positionChanged || rotationChanged || scaleChanged;
}
