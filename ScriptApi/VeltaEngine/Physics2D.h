#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/Collider2D.h"
#include "ScriptApi/VeltaEngine/Ray.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>
#include <limits>

namespace VeltaEngine
{
// Which colliders a 2D query considers, in the layout the engine reads.
struct ContactFilter2D
{
    QUENIX_STRUCT(ContactFilter2D);

public:
    bool useTriggers = false;
    bool useLayerMask = false;
    bool useDepth = false;
    bool useOutsideDepth = false;
    bool useNormalAngle = false;
    bool useOutsideNormalAngle = false;
    std::uint8_t padding[2] = {0, 0};
    std::int32_t layerMask = -1;
    float minDepth = 0.0f;
    float maxDepth = 0.0f;
    float minNormalAngle = 0.0f;
    float maxNormalAngle = 0.0f;

    // The filter of the older query forms: the layers and depth range given, and triggers as
    // the 2D physics settings say.
    static ContactFilter2D CreateLegacyFilter(std::int32_t layerMask, float minDepth, float maxDepth);
};
static_assert(sizeof(ContactFilter2D) == 28, "the engine reads filters in this layout");

// What a 2D query hit, as the engine writes it.
struct RaycastHit2D
{
    QUENIX_STRUCT(RaycastHit2D);

public:
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Quenix::Ref<Collider2D> m_Collider;

    constexpr Vector2 get_point() const { return m_Point; }
    constexpr Vector2 get_normal() const { return m_Normal; }
    constexpr float get_distance() const { return m_Distance; }
    constexpr float get_fraction() const { return m_Fraction; }
    Quenix::Ref<Collider2D> get_collider() const { return m_Collider; }
};
static_assert(sizeof(RaycastHit2D) == 40, "the engine writes hits in this layout");

// Queries of the 2D physics world. Defaults: every layer but layer 2, no distance limit, and
// every depth.
class Physics2D : public Quenix::Object
{
    QUENIX_CLASS(Physics2D, Quenix::Object);

public:
    static constexpr std::int32_t kDefaultRaycastLayers = -5;
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    static bool get_queriesHitTriggers();
    // The first hit along the direction; a hit without a collider when there is none.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kNoLimit,
                                std::int32_t layerMask = kDefaultRaycastLayers, float minDepth = -kNoLimit,
                                float maxDepth = kNoLimit);
    // Fills the results from the start; the number of hits written.
    static std::int32_t RaycastNonAlloc(Vector2 origin, Vector2 direction, ContactFilter2D filter,
                                        const Quenix::Array<RaycastHit2D>& results, float distance = kNoLimit);
    // The 2D colliders the 3D ray passes through.
    static Quenix::Array<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = kNoLimit,
                                                             std::int32_t layerMask = kDefaultRaycastLayers);
    static Quenix::Ref<Collider2D> OverlapPoint(Vector2 point, std::int32_t layerMask = kDefaultRaycastLayers,
                                                float minDepth = -kNoLimit, float maxDepth = kNoLimit);
    static Quenix::Array<Quenix::Ref<Collider2D>> OverlapPointAll(Vector2 point,
                                                                  std::int32_t layerMask = kDefaultRaycastLayers,
                                                                  float minDepth = -kNoLimit,
                                                                  float maxDepth = kNoLimit);
    static Quenix::Ref<Rigidbody2D> GetRigidbodyFromInstanceID(std::int32_t instanceId);
    static Quenix::Ref<Collider2D> GetColliderFromInstanceID(std::int32_t instanceId);
};
} // namespace VeltaEngine
