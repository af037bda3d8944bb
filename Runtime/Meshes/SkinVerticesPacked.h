#pragma once

struct SkinDeformJob;

// Skins the job's vertices with the vector kernels when the stream is tightly packed (position
// 12 bytes, then normal 12, then tangent 16) and both strides match it; false (nothing written)
// otherwise, and when the stream has tangents but no normals. Influences naming a bone outside
// the job's matrices add nothing.
bool SkinVerticesPacked(const SkinDeformJob& job, const unsigned char* source);
