#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/RaycastHit2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Collider2D;
class Ray;

// The questions script code and engine systems ask the 2D world: which colliders a 2D ray
// crosses, which a 3D ray meets on their depth planes, and which contain a point. Each collider
// is reported once; queries never fail and never step the world.
namespace Physics2DQueries
{
// Hits ordered by fraction; at most `limit` are written. A zero or non-finite direction makes a
// zero-length ray (only colliders containing the origin, when start-inside reporting is on); a
// negative or NaN distance answers no hit. With a limit of one only the nearest hit is sought.
std::size_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                    const ContactFilter2D& filter, const Collider2D* skip, bool startInside,
                    RaycastHit2D* hits, std::size_t limit);
std::size_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                    const ContactFilter2D& filter, const Collider2D* skip, bool startInside,
                    std::vector<RaycastHit2D>& hits);
std::size_t GetRayIntersection(const Ray& ray, std::uint32_t layerMask,
                               std::vector<RaycastHit2D>& hits, float distance);
Collider2D* OverlapPoint(const Vector2f& point, const ContactFilter2D& filter,
                         const Collider2D* skip);
std::size_t OverlapPointAll(const Vector2f& point, const ContactFilter2D& filter,
                            const Collider2D* skip, std::vector<Collider2D*>& out);
// A filter that takes every layer (the mask given), no depth and no angle range.
ContactFilter2D LayerFilter(std::uint32_t layerMask, bool includeTriggers);
} // namespace Physics2DQueries
