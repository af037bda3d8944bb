#pragma once

namespace Quenix
{
class Image;
}

// Adds the 3D and 2D physics script classes (queries, rays, hits, planes, filters, colliders and
// bodies) to the script API's image.
void RegisterPhysicsScriptClasses(Quenix::Image& image);
