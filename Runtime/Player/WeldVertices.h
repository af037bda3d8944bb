#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// Merges the vertices of a collision mesh that share their position (and, when given, their
// extra data: 8 floats per vertex, the first four equal within 1e-6, the last four bit for
// bit). Kept vertices move to the front in first-seen order; `remap` receives, for every
// original vertex, its kept vertex. When something merged, the arrays shrink to the kept
// vertices, every index is rewritten and the result is true; otherwise nothing changes and
// the result is false. A mesh that 16-bit indices cannot address, extra data of the wrong
// size, or an index past the last vertex are refused the same way, unchanged.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<float>* extraData,
                  dynamic_array<std::uint16_t>& indices, dynamic_array<std::uint16_t>& remap);
