#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class SharedMeshData;
class SharedMeshRenderingData;
class Texture2D;

using SpriteOutline = std::vector<Vector2f>;
using SpriteOutlines = std::vector<SpriteOutline>;

// Packing and mesh settings of a sprite, one bit field word.
enum SpriteSettingsBits : std::uint32_t
{
    kSpritePackedBit = 1u << 0,
    kSpritePackingModeRectangleBit = 1u << 1,
    kSpritePackingRotationShift = 2,
    kSpritePackingRotationMask = 0xFu << kSpritePackingRotationShift,
    kSpriteMeshTypeTightBit = 1u << 6,
};

enum SpritePackingRotation : std::uint32_t
{
    kSpritePackingRotationNone = 0,
    kSpritePackingRotationFlipHorizontal = 1,
    kSpritePackingRotationFlipVertical = 2,
    kSpritePackingRotation180 = 3,
    kSpritePackingRotation90 = 4,
};

// What drawing a sprite's shape needs: the sampled textures, where the visible pixels lie in
// them, how the sprite was packed, its mesh (positions in units around the pivot, one UV set,
// 16-bit triangle indices, one sub-mesh) and the device buffers made from it. The mesh and the
// buffers are shared by reference with queued draws, so every writer unshares them first.
class SpriteRenderData
{
public:
    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    void ReleaseSharedData();
    // The mesh with one reference taken for the caller.
    SharedMeshData* AcquireMeshData() const;
    SharedMeshData& GetWritableMeshData();
    const SharedMeshData& GetMeshData() const { return *m_Mesh; }
    SharedMeshRenderingData* GetRenderingData() const { return m_RenderingData; }
    void UnshareMeshData();
    void UnshareRenderingData();
    // After lost device resources: fresh buffers on the next upload, UVs recomputed.
    void InvalidateBuffers();

    void GenerateQuad(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit);
    // Returns through bounds the shape's box in pixels relative to the rectangle's integer
    // origin. Falls back to the full quad when no triangle comes out.
    void GenerateTightMesh(const Rectf& rect, const Vector2f& offset, std::uint32_t extrude,
                           Rectf& bounds, bool isPolygon, const SpriteOutlines* outlines,
                           float pixelsPerUnit, float detail);
    void RefreshUVs(bool force, const Vector2f& pivot, const Rectf& rect);
    // Every index names a vertex and every range lies inside the index buffer.
    bool MeshIsConsistent() const;
    // Keeps the vertices but no triangle, so that nothing is drawn from a damaged mesh.
    void DropTriangles();
    void UploadBuffers();

    std::uint32_t GetPackingRotation() const
    {
        return (settingsRaw & kSpritePackingRotationMask) >> kSpritePackingRotationShift;
    }
    // Packed tightly: the texture rectangle means nothing then.
    bool IsTightlyPacked() const
    {
        return (settingsRaw & (kSpritePackedBit | kSpritePackingModeRectangleBit)) == kSpritePackedBit;
    }
    void MarkStale()
    {
        uvStale = 1;
        buffersStale = 1;
    }

    static const char* TypeName() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f textureRectOffset{0.0f, 0.0f};
    Vector2f atlasRectOffset{-1.0f, -1.0f};
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    std::uint32_t settingsRaw = 0;
    std::uint8_t uvStale = 1;
    std::uint8_t buffersStale = 1;

private:
    template <class TransferFunction>
    void TransferMeshFields(TransferFunction& transfer);

    SharedMeshData* m_Mesh;
    SharedMeshRenderingData* m_RenderingData;
};

// The texture coordinate of each vertex position through the sprite's UV mapping: the
// texture's pixels from uvTransform, mirrored or transposed by the packing rotation.
struct SpriteUVMapping
{
    Vector4f uvTransform;
    Rectf textureRect;
    Vector2f textureRectOffset;
    std::uint32_t packingRotation = 0;
    float textureWidth = 1.0f;
    float textureHeight = 1.0f;
    Vector2f pivot;
    Rectf rect;

    // False, with uv untouched, for a rotation that maps nothing.
    bool Map(float x, float y, Vector2f& uv) const;
};

// Writes the UV0 channel of count vertices from their positions.
void ComputeSpriteUVs(const SpriteUVMapping& mapping, std::uint8_t* positions,
                      int positionStride, std::uint8_t* uvs, int uvStride, std::uint32_t count);
