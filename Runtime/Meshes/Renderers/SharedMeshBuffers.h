#pragma once

#include <cstdint>

class Mesh;
class SharedMeshData;
class SharedGfxBuffer;
class SharedMeshRenderingData;
struct DrawBufferRange;
struct MeshBuffers;

// What a mesh render node draws from: counted references to the mesh's data and device
// buffers (and those of an optional second mesh whose vertex streams are added), so that the
// mesh may change or go away while queued nodes still use them. A skinned node also holds the
// buffer that replaces the first stream (its deformed vertices) and one that can be added as an
// extra stream (last frame's deformed vertices, read through the normal channel).
struct SharedMeshBuffers
{
    SharedMeshData* meshData = nullptr;
    SharedMeshData* streamMeshData = nullptr;
    SharedMeshRenderingData* renderingData = nullptr;
    SharedMeshRenderingData* streamRenderingData = nullptr;
    std::int32_t rendererInstanceId = 0;
    SharedGfxBuffer* replacementStream = nullptr;
    SharedGfxBuffer* extraStream = nullptr;

    static void Acquire(SharedMeshBuffers& record, Mesh& mesh, Mesh* streamMesh,
                        std::int32_t rendererInstanceId,
                        SharedGfxBuffer* replacementStream = nullptr,
                        SharedGfxBuffer* extraStream = nullptr);
    static void Release(SharedMeshBuffers& record);
    // The index buffer, the vertex streams (at most four in all) and the declaration for the
    // requested channels; with `append` the streams join those already in `out`, otherwise the
    // device's default streams follow for wanted channels the mesh lacks. With `withExtra` the
    // extra stream is added as the normal channel. False (and `out` cleared) without vertex
    // data.
    static bool GetVertexStreams(const SharedMeshBuffers& record, std::uint32_t channelMask,
                                 MeshBuffers& out, bool append, bool withExtra = false);
    // The streams and the range of one sub-mesh (the last one past the end), as a triangle list
    // where the device cannot draw the native topology; `withExtra` as for GetVertexStreams.
    static bool GetDrawRange(const SharedMeshBuffers& record, std::uint32_t channelMask,
                             int subMeshIndex, MeshBuffers& out, DrawBufferRange& range,
                             bool append, bool withExtra = false);
};
