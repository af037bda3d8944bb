#pragma once

#include <box2d/b2_collision.h>

class b2Contact;
class b2PolygonShape;

// Polygon against polygon where either may be a rounded segment (a capsule, or an edge with its
// radius): separating axes as the library's routine, side planes at the reference edge's own
// ends, and a single-point fallback between the nearest vertices when clipping loses points.
void b2CollideRoundedPolygons(b2Manifold* manifold, const b2PolygonShape* polygonA,
                              const b2Transform& xfA, const b2PolygonShape* polygonB,
                              const b2Transform& xfB);

// The manifold the module gives a contact in place of the library's: every pair with a capsule
// except capsule against circle (the library's polygon-circle routine is exact there), and
// polygon-polygon or chain-polygon pairs with a radius above the default contact radius. False
// when the library's own manifold stands.
bool ComputeModuleManifold(b2Contact& contact, b2Manifold& manifold);
