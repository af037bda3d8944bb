#pragma once

#include <cstdint>

class Camera;
class Texture;

// Renders the camera's surroundings from its position into the faces of a cube texture: a
// readable `Cubemap` of a format pixels can be read into, or a cube render texture. Faces whose
// bit is set in the mask (bit i for face i, in the order +X, -X, +Y, -Y, +Z, -Z) are rendered
// with a 90 degree square view each; every camera setting comes back afterwards. False, with
// an error naming the camera, for any other texture or when no temporary target can be had.
bool RenderToCubemap(Camera& camera, Texture* texture, std::uint32_t faceMask);
