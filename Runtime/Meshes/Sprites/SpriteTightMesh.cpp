#include "Runtime/Meshes/Sprites/SpriteTightMesh.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/AlphaOutlineTracer.h"
#include "Runtime/Meshes/Sprites/SpriteMesh.h"
#include "Runtime/Textures/Texture2D.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>

SpriteTextureBlock ClampSpriteRectToTexture(std::int32_t textureWidth, std::int32_t textureHeight,
                                            const Rectf& rect)
{
    SpriteTextureBlock block;
    block.x0 = std::int32_t(std::floor(rect.x));
    block.y0 = std::int32_t(std::floor(rect.y));
    block.x1 = std::int32_t(std::ceil(rect.x + rect.width));
    block.y1 = std::int32_t(std::ceil(rect.y + rect.height));
    block.invalid = block.x0 < 0 || block.y0 < 0 || block.y1 > textureHeight + 1 ||
                    block.x1 > textureWidth + 1 || !std::isfinite(rect.x + rect.width) ||
                    !std::isfinite(rect.y + rect.height);
    block.x1 = std::min(block.x1, textureWidth);
    block.y1 = std::min(block.y1, textureHeight);
    if (block.x1 <= block.x0 || block.y1 <= block.y0)
        block.invalid = true;
    return block;
}

namespace
{
// The rectangle's pixels, row 0 at the bottom, or empty with the error logged.
bool ReadBlockPixels(Texture2D& texture, const SpriteTextureBlock& block,
                     std::vector<std::uint8_t>& pixels)
{
    const std::int32_t w = block.x1 - block.x0;
    const std::int32_t h = block.y1 - block.y0;
    pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    const std::int32_t textureWidth = texture.DataWidth();
    std::vector<ColorRGBA32> whole(std::size_t(textureWidth) * std::size_t(texture.DataHeight()));
    if (!texture.IsReadable() ||
        !texture.GetPixels32(0, whole.data(), std::int32_t(whole.size())))
    {
        ErrorStringObject("Sprite outline generation failed - could not read texture pixel data. "
                          "Did you forget to make the texture readable?",
                          texture.GetInstanceID());
        pixels.clear();
        return false;
    }
    for (std::int32_t row = 0; row < h; ++row)
        std::memcpy(pixels.data() + std::size_t(row) * std::size_t(w) * 4,
                    &whole[std::size_t(block.y0 + row) * std::size_t(textureWidth) +
                           std::size_t(block.x0)],
                    std::size_t(w) * 4);
    return true;
}

float ToleranceForDetail(float detail)
{
    return detail < 0.0f ? detail : 1.0f - std::min(detail, 1.0f);
}

void WriteMesh(SharedMeshData& mesh, const std::vector<Vector2f>& vertices,
               const std::vector<std::uint16_t>& indices, float px, float py, float pixelsPerUnit)
{
    if (indices.empty() || !SpriteMesh::ResizeVertices(mesh, std::uint32_t(vertices.size())))
    {
        SubMesh empty;
        mesh.m_SubMeshes.PushBack(empty);
        return;
    }
    SpriteMesh::ResizeIndices(mesh, std::uint32_t(indices.size()));
    std::uint8_t* positions = SpriteMesh::Positions(mesh);
    const int stride = SpriteMesh::PositionStride(mesh);
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const float position[3] = {(vertices[i].x - px) / pixelsPerUnit,
                                   (vertices[i].y - py) / pixelsPerUnit, 0.0f};
        std::memcpy(positions + i * std::size_t(stride), position, sizeof position);
    }
    std::uint16_t* target = SpriteMesh::Indices(mesh);
    std::reverse_copy(indices.begin(), indices.end(), target);
    SubMesh range;
    range.indexCount = std::uint32_t(indices.size());
    range.vertexCount = std::uint32_t(vertices.size());
    mesh.m_SubMeshes.PushBack(range);
}
} // namespace

void GenerateSpriteMeshAndOutline(const SpriteOutlineRequest& request, SpriteOutlines* outlines,
                                  SharedMeshData* mesh, Rectf* bounds, Vector4f* uvTransform)
{
    Texture2D* texture = request.texture.Get();
    if (texture == nullptr)
        return;
    const SpriteTextureBlock block =
        ClampSpriteRectToTexture(texture->DataWidth(), texture->DataHeight(), request.rect);
    if (block.invalid)
        return;
    const std::int32_t w = block.x1 - block.x0;
    const std::int32_t h = block.y1 - block.y0;
    const float px = float(w) * 0.5f + request.offset.x - (request.rect.x - float(block.x0));
    const float py = float(h) * 0.5f + request.offset.y - (request.rect.y - float(block.y0));
    if (uvTransform != nullptr)
        *uvTransform = Vector4f(request.pixelsPerUnit, px + request.rect.x, request.pixelsPerUnit,
                                py + request.rect.y);

    AlphaOutlineTracer tracer;
    if (request.outlinesAreInput && outlines != nullptr)
    {
        for (const SpriteOutline& outline : *outlines)
        {
            OutlinePoints points(outline.size());
            for (std::size_t i = 0; i < outline.size(); ++i)
            {
                points[i].x = outline[i].x + float(w) * 0.5f;
                points[i].y = outline[i].y + float(h) * 0.5f;
            }
            tracer.Paths().push_back(OutlinePath::FromPolygon(points, w, h));
        }
    }
    else
    {
        std::vector<std::uint8_t> pixels;
        if (!ReadBlockPixels(*texture, block, pixels))
            return;
        const std::uint32_t dilation = request.extrude == 0 ? 1u : std::min(request.extrude, 32u);
        tracer.Trace(pixels.data(), w, h, request.alphaThreshold, request.holeDetection,
                     dilation, ToleranceForDetail(request.detail), 1.0f);
        if (outlines != nullptr)
        {
            outlines->assign(tracer.Paths().size(), SpriteOutline());
            for (std::size_t i = 0; i < tracer.Paths().size(); ++i)
                for (const OutlinePoint& p : tracer.CopyCleaned(i))
                    (*outlines)[i].push_back(Vector2f(p.x - px, p.y - py));
        }
    }

    if (mesh != nullptr)
    {
        std::vector<Vector2f> vertices;
        std::vector<std::uint16_t> indices;
        TessellateOutlines(tracer.Paths(), vertices, indices, !request.isPolygon);
        WriteMesh(*mesh, vertices, indices, px, py, request.pixelsPerUnit);
    }
    if (bounds != nullptr && !tracer.GetBounds(*bounds))
        *bounds = Rectf{0.0f, 0.0f, float(w), float(h)};
}

namespace
{
// What the tessellator's callbacks collect: the corners of its triangles in order, and the
// vertices it makes where edges cross.
struct TessellationState
{
    std::deque<std::array<GLdouble, 3>> made;
    std::vector<Vector2f> corners;
    bool failed = false;
};

void TessBegin(GLenum, void*) {}
void TessEdgeFlag(GLboolean, void*) {}
void TessEnd(void*) {}
void TessVertex(void* vertex, void* user)
{
    const GLdouble* coords = static_cast<const GLdouble*>(vertex);
    static_cast<TessellationState*>(user)->corners.push_back(
        Vector2f(float(coords[0]), float(coords[1])));
}
void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    TessellationState& state = *static_cast<TessellationState*>(user);
    state.made.push_back({coords[0], coords[1], 0.0});
    *out = state.made.back().data();
}
void TessError(GLenum, void* user)
{
    static_cast<TessellationState*>(user)->failed = true;
}

using TessCallback = void (*)();
} // namespace

void TessellateOutlines(const std::vector<OutlinePath>& paths, std::vector<Vector2f>& vertices,
                        std::vector<std::uint16_t>& indices, bool snapToPixels)
{
    if (paths.empty())
        return;
    vertices.clear();
    indices.clear();
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return;
    TessellationState state;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(&TessBegin));
    // An edge-flag callback makes the tessellator hand out separate triangles only.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<TessCallback>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(&TessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<TessCallback>(&TessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    std::deque<std::array<GLdouble, 3>> input;
    gluTessBeginPolygon(tess, &state);
    for (const OutlinePath& path : paths)
    {
        OutlinePoints points = path.Points();
        RemoveCollinearPoints(points);
        if (points.empty())
            continue;
        gluTessBeginContour(tess);
        for (const OutlinePoint& p : points)
        {
            input.push_back({GLdouble(p.x), GLdouble(p.y), 0.0});
            gluTessVertex(tess, input.back().data(), input.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (state.failed)
        return;

    const std::size_t triangleCorners = state.corners.size() / 3 * 3;
    for (std::size_t i = 0; i < triangleCorners; ++i)
    {
        const Vector2f& corner = state.corners[i];
        std::size_t found = 0;
        while (found < vertices.size() && !(std::abs(vertices[found].x - corner.x) <= 0.00001f &&
                                             std::abs(vertices[found].y - corner.y) <= 0.00001f))
            ++found;
        if (found == vertices.size())
        {
            // Indices are 16-bit: a shape needing more vertices yields no triangles.
            if (vertices.size() > 0xFFFF)
            {
                vertices.clear();
                indices.clear();
                return;
            }
            vertices.push_back(corner);
        }
        indices.push_back(std::uint16_t(found));
    }
    if (snapToPixels)
        for (Vector2f& v : vertices)
            v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
}

namespace
{
// Edges of a triangle mesh counted regardless of direction, in an open-addressing table whose
// order of slots is the order the boundary edges are collected in.
class EdgeCountMap
{
public:
    struct Entry
    {
        std::uint16_t a = 0;
        std::uint16_t b = 0;
        std::uint32_t count = 0; // 0: empty slot
    };

    EdgeCountMap() : m_Slots(32) {}

    void AddEdge(std::uint16_t a, std::uint16_t b)
    {
        if ((m_Used + 1) * 2 > m_Slots.size())
            Grow();
        Entry& slot = Find(a, b);
        if (slot.count == 0)
        {
            slot = Entry{a, b, 1};
            ++m_Used;
        }
        else
        {
            ++slot.count;
        }
    }
    const std::vector<Entry>& Slots() const { return m_Slots; }

private:
    static std::uint32_t Hash(std::uint16_t a, std::uint16_t b)
    {
        return std::uint32_t(std::max(a, b)) | (std::uint32_t(std::min(a, b)) << 16);
    }
    Entry& Find(std::uint16_t a, std::uint16_t b)
    {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t at = Hash(a, b) & mask;
        for (std::size_t step = 1;; ++step)
        {
            Entry& slot = m_Slots[at];
            if (slot.count == 0 || (slot.a == a && slot.b == b) || (slot.a == b && slot.b == a))
                return slot;
            at = (at + step) & mask;
        }
    }
    void Grow()
    {
        std::vector<Entry> old(m_Slots.size() * 2);
        old.swap(m_Slots);
        for (const Entry& entry : old)
            if (entry.count != 0)
                Find(entry.a, entry.b) = entry;
    }

    std::vector<Entry> m_Slots;
    std::size_t m_Used = 0;
};
} // namespace

void ExtractBoundaryOutline(const std::uint16_t* indices, std::uint32_t indexCount,
                            const VertexData& vertices, SpriteOutline& outline)
{
    outline.clear();
    const std::uint8_t* positions = vertices.GetChannelPointer(kVertexChannelPosition);
    if (indices == nullptr || positions == nullptr)
        return;
    EdgeCountMap edges;
    for (std::uint32_t i = 0; i + 2 < indexCount; i += 3)
    {
        const std::uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        edges.AddEdge(a, b);
        edges.AddEdge(b, c);
        edges.AddEdge(c, a);
    }
    std::vector<EdgeCountMap::Entry> boundary;
    for (const EdgeCountMap::Entry& entry : edges.Slots())
        if (entry.count == 1)
            boundary.push_back(entry);
    for (std::size_t i = 1; i < boundary.size(); ++i)
        for (std::size_t j = i; j < boundary.size(); ++j)
            if (boundary[j].a == boundary[i - 1].b)
            {
                std::swap(boundary[i], boundary[j]);
                break;
            }
    const int stride = vertices.GetChannelStride(kVertexChannelPosition);
    for (const EdgeCountMap::Entry& edge : boundary)
    {
        if (edge.a >= vertices.GetVertexCount())
            continue;
        float position[2];
        std::memcpy(position, positions + std::size_t(edge.a) * std::size_t(stride), sizeof position);
        outline.push_back(Vector2f(position[0], position[1]));
    }
}
