#pragma once

#include <cstdint>

class Matrix4x4f;
class Mesh;
struct Quaternionf;
struct Vector3f;
struct MeshBuffers;

// Draws one sub-mesh of the prepared buffers: the index is clamped to the mesh's last sub-mesh;
// its range is taken as patches while a tessellation stage is bound; an empty range draws
// nothing.
void DrawMeshSubMeshPrepared(const MeshBuffers& buffers, const Mesh& mesh, int subMeshIndex);
// Prepares the mesh's buffers for the channels and draws one sub-mesh.
void DrawMeshSubMesh(std::uint32_t channels, Mesh& mesh, int subMeshIndex);
// Draws the sub-mesh (-1: every sub-mesh in order) at the matrix with the transform kind, then
// puts back the device's world matrix.
void DrawMeshNowImpl(std::uint32_t channels, Mesh& mesh, int subMeshIndex,
                     const Matrix4x4f& matrix, int transformKind);
void DrawMeshNowMatrix(std::uint32_t channels, Mesh& mesh, const Matrix4x4f& matrix,
                       int subMeshIndex);
void DrawMeshNowTRS(std::uint32_t channels, Mesh& mesh, const Vector3f& position,
                    const Quaternionf& rotation, int subMeshIndex);

// Draws the whole mesh (its first sub-mesh's range on most devices). On Metal the vertices and
// indices are copied into the device's streaming buffer and drawn from there.
void DrawMeshStreamed(std::uint32_t channels, Mesh& mesh);
// That copy, for a mesh whose vertices are one stream; false (nothing drawn) for other meshes or
// when the streaming buffer has no room.
bool DrawMeshThroughStreamingBuffer(std::uint32_t channels, const Mesh& mesh);

// What the last script call that readied a material pass left for drawing now: whether it named
// a shader and whether the pass applied.
struct ImmediatePassState
{
    bool hasShader = false;
    bool applied = false;
};
// The script call that draws a mesh now: refused with an error without a readied pass; while a
// camera renders, drawn with its world-to-camera matrix as the view (put back afterwards).
void DrawMeshNowChecked(Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                        int transformKind, const ImmediatePassState& pass,
                        std::uint32_t channels);
