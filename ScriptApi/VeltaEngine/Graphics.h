#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"

#include <cstdint>

namespace VeltaEngine
{
class Camera;
class ComputeBuffer;
class Material;
class Mesh;
class RenderTexture;
class Texture;
struct Vector2;

// The primitive kind of a procedural draw, as the device numbers it.
enum class MeshTopology : std::int32_t
{
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

// Direct drawing from script code: blits and drawing a mesh now with the pass that the script
// set last (Material.SetPass).
class Graphics : public Quenix::Object
{
    QUENIX_CLASS(Graphics, Quenix::Object);

public:
    // 1023 on every device, read once.
    static std::int32_t get_MaxDrawMeshInstanceCount();

    static void Blit(const Quenix::Ref<Texture>& source, const Quenix::Ref<RenderTexture>& dest);
    // Pass -1 draws every pass.
    static void Blit(const Quenix::Ref<Texture>& source, const Quenix::Ref<RenderTexture>& dest,
                     const Quenix::Ref<Material>& material)
    {
        Blit(source, dest, material, -1);
    }
    static void Blit(const Quenix::Ref<Texture>& source, const Quenix::Ref<RenderTexture>& dest,
                     const Quenix::Ref<Material>& material, std::int32_t pass);
    static void BlitMultiTap(const Quenix::Ref<Texture>& source, const Quenix::Ref<RenderTexture>& dest,
                             const Quenix::Ref<Material>& material, const Quenix::Array<Vector2>& offsets);

    static void DrawMeshNow(const Quenix::Ref<Mesh>& mesh, const Matrix4x4& matrix)
    {
        DrawMeshNow(mesh, matrix, -1);
    }
    static void DrawMeshNow(const Quenix::Ref<Mesh>& mesh, const Matrix4x4& matrix, std::int32_t materialIndex)
    {
        Internal_DrawMeshNow2(mesh, materialIndex, matrix);
    }
    static void Internal_DrawMeshNow2(const Quenix::Ref<Mesh>& mesh, std::int32_t subMesh,
                                      const Matrix4x4& matrix);

    // The texture's colour and depth buffers while it is alive, else the back buffer.
    static void SetRenderTarget(const Quenix::Ref<RenderTexture>& rt) { SetRenderTarget(rt, 0, CubemapFace::Unknown, 0); }
    static void SetRenderTarget(const Quenix::Ref<RenderTexture>& rt, std::int32_t mipLevel, CubemapFace face,
                                std::int32_t depthSlice);
    // Buffers that cannot go together raise ArgumentException with the reason.
    static void SetRenderTarget(const RenderBuffer& colorBuffer, const RenderBuffer& depthBuffer)
    {
        SetRenderTarget(colorBuffer, depthBuffer, 0, CubemapFace::Unknown, 0);
    }
    static void SetRenderTarget(const RenderBuffer& colorBuffer, const RenderBuffer& depthBuffer,
                                std::int32_t mipLevel, CubemapFace face, std::int32_t depthSlice);
    static void ClearRandomWriteTargets();
    // The draw's arguments come from the buffer at the byte offset; a missing buffer is logged
    // and nothing is drawn.
    static void DrawProceduralIndirect(MeshTopology topology, const Quenix::Ref<ComputeBuffer>& bufferWithArgs)
    {
        DrawProceduralIndirect(topology, bufferWithArgs, 0);
    }
    static void DrawProceduralIndirect(MeshTopology topology, const Quenix::Ref<ComputeBuffer>& bufferWithArgs,
                                       std::int32_t argsOffset);
    // Null raises ArgumentNullException, a released buffer ObjectDisposedException; the index
    // checks are the engine's.
    static void SetRandomWriteTarget(std::int32_t index, const Quenix::Ref<ComputeBuffer>& uav)
    {
        SetRandomWriteTarget(index, uav, false);
    }
    static void SetRandomWriteTarget(std::int32_t index, const Quenix::Ref<ComputeBuffer>& uav,
                                     bool preserveCounterValue);
};

// GL-style immediate drawing: primitives, the matrix stacks and clearing the active target.
class GL : public Quenix::Object
{
    QUENIX_CLASS(GL, Quenix::Object);

public:
    static constexpr std::int32_t LINES = 1;
    static constexpr std::int32_t LINE_STRIP = 2;
    static constexpr std::int32_t TRIANGLES = 4;
    static constexpr std::int32_t TRIANGLE_STRIP = 5;
    static constexpr std::int32_t QUADS = 7;

    static void Vertex3(float x, float y, float z);
    static void TexCoord2(float x, float y);
    static void MultiTexCoord2(std::int32_t unit, float x, float y);
    // Any mode but the five above raises VeltaException "Invalid mode for GL.Begin".
    static void Begin(std::int32_t mode);
    static void End();
    static void PushMatrix();
    static void PopMatrix();
    static void LoadIdentity();
    static void LoadOrtho();
    static void LoadProjectionMatrix(const Matrix4x4& matrix);
    // The projection as the device takes it (into a texture or not); unchanged on GL ES.
    static Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);
    static void Clear(bool clearDepth, bool clearColor, const struct Color& backgroundColor)
    {
        Clear(clearDepth, clearColor, backgroundColor, 1.0f);
    }
    static void Clear(bool clearDepth, bool clearColor, const struct Color& backgroundColor, float depth);
    // Draws the camera's skybox into the current target; a null camera draws nothing.
    static void ClearWithSkybox(bool clearDepth, const Quenix::Ref<Camera>& camera);
};

// Debug drawing; nothing is drawn in the player.
class Gizmos : public Quenix::Object
{
    QUENIX_CLASS(Gizmos, Quenix::Object);

public:
    static void DrawLine(const struct Vector3& from, const struct Vector3& to);
    static void DrawSphere(const struct Vector3& center, float radius);
    static void set_color(const struct Color& value);
};
} // namespace VeltaEngine
