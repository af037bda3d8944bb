#pragma once

#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/Collider.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
// Which trigger colliders a query reports.
enum class QueryTriggerInteraction : std::int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};
QUENIX_ENUM(QueryTriggerInteraction);

// What a 3D query hit, as the engine writes it: the point, the surface normal, the triangle
// (-1 for shapes other than meshes), the distance along the query, the barycentric coordinates
// in the triangle and the collider.
struct RaycastHit
{
    QUENIX_STRUCT(RaycastHit);

public:
    Vector3 m_Point;
    Vector3 m_Normal;
    std::int32_t m_FaceID = 0;
    float m_Distance = 0.0f;
    Vector2 m_UV;
    Quenix::Ref<Collider> m_Collider;

    constexpr Vector3 get_point() const { return m_Point; }
    constexpr Vector3 get_normal() const { return m_Normal; }
    constexpr float get_distance() const { return m_Distance; }
    Quenix::Ref<Collider> get_colliderReference() const { return m_Collider; }
    // The hit collider's body, or null.
    Quenix::Ref<Rigidbody> get_attachedBody() const;
    // The transform of the body when there is one, else of the collider; null without either.
    Quenix::Ref<Transform> get_hitTransform() const;
};
static_assert(sizeof(RaycastHit) == 48, "the engine writes hits in this layout");
} // namespace VeltaEngine
