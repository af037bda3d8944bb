#include "tools/serialized-file-writer/MeshSourceGeometry.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SubMesh.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
struct Geometry
{
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> triangles;

    void Add(float px, float py, float pz, float nx, float ny, float nz, float u, float v)
    {
        positions.insert(positions.end(), {px, py, pz});
        normals.insert(normals.end(), {nx, ny, nz});
        uvs.insert(uvs.end(), {u, v});
    }
    std::uint32_t Count() const { return std::uint32_t(positions.size() / 3); }
};

Geometry Quad()
{
    Geometry g;
    g.Add(-0.5f, -0.5f, 0, 0, 0, -1, 0, 0);
    g.Add(0.5f, -0.5f, 0, 0, 0, -1, 1, 0);
    g.Add(0.5f, 0.5f, 0, 0, 0, -1, 1, 1);
    g.Add(-0.5f, 0.5f, 0, 0, 0, -1, 0, 1);
    g.triangles = {0, 2, 1, 0, 3, 2};
    return g;
}

// Four vertices a face, so that each face has its own normal and coordinates.
Geometry Cube()
{
    Geometry g;
    const float faces[6][3][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& face : faces)
    {
        const float* n = face[0];
        const float* u = face[1];
        const float* v = face[2];
        const std::uint32_t first = g.Count();
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            g.Add(0.5f * (n[0] + c[0] * u[0] + c[1] * v[0]), 0.5f * (n[1] + c[0] * u[1] + c[1] * v[1]),
                  0.5f * (n[2] + c[0] * u[2] + c[1] * v[2]), n[0], n[1], n[2], 0.5f * (c[0] + 1),
                  0.5f * (c[1] + 1));
        g.triangles.insert(g.triangles.end(),
                           {first, first + 2, first + 1, first, first + 3, first + 2});
    }
    return g;
}

Geometry Sphere()
{
    constexpr int kRings = 8, kSegments = 16;
    const float pi = 3.14159265358979f;
    Geometry g;
    for (int r = 0; r <= kRings; ++r)
    {
        const float theta = pi * float(r) / kRings;
        for (int s = 0; s <= kSegments; ++s)
        {
            const float phi = 2 * pi * float(s) / kSegments;
            const float x = std::sin(theta) * std::cos(phi), y = std::cos(theta),
                        z = std::sin(theta) * std::sin(phi);
            g.Add(0.5f * x, 0.5f * y, 0.5f * z, x, y, z, float(s) / kSegments,
                  1.0f - float(r) / kRings);
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s)
        {
            const std::uint32_t a = std::uint32_t(r * (kSegments + 1) + s), b = a + kSegments + 1;
            g.triangles.insert(g.triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return g;
}

// Each triangle wound like the cube's faces, whose edge cross product (b - a) x (c - a) points
// away from `inside`.
void OrientAwayFrom(Geometry& g, const float inside[3])
{
    for (std::size_t t = 0; t + 2 < g.triangles.size(); t += 3)
    {
        const float* a = &g.positions[3 * g.triangles[t]];
        const float* b = &g.positions[3 * g.triangles[t + 1]];
        const float* c = &g.positions[3 * g.triangles[t + 2]];
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        float outward = 0;
        for (int i = 0; i < 3; ++i)
            outward += n[i] * ((a[i] + b[i] + c[i]) / 3 - inside[i]);
        if (outward < 0)
            std::swap(g.triangles[t + 1], g.triangles[t + 2]);
    }
}

// Scales the positions so that every face plane lies at least 1 from the origin: the solid
// then holds the unit sphere, as a light volume must.
void EncloseUnitSphere(Geometry& g)
{
    float nearest = 1e30f;
    for (std::size_t t = 0; t + 2 < g.triangles.size(); t += 3)
    {
        const float* a = &g.positions[3 * g.triangles[t]];
        const float* b = &g.positions[3 * g.triangles[t + 1]];
        const float* c = &g.positions[3 * g.triangles[t + 2]];
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        nearest = std::min(nearest, std::fabs(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]) / length);
    }
    for (float& p : g.positions)
        p /= nearest;
}

// The twelve corners of an icosahedron on the unit sphere and its twenty faces, each face
// split into four `subdivisions` times with the new corners pushed out onto the sphere.
Geometry Icosahedron(int subdivisions)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<float> corners = {-1, t, 0, 1, t, 0, -1, -t, 0, 1, -t, 0, 0, -1, t, 0, 1, t,
                                  0, -1, -t, 0, 1, -t, t, 0, -1, t, 0, 1, -t, 0, -1, -t, 0, 1};
    std::vector<std::uint32_t> faces = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11,
                                        1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                                        3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9,
                                        4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    auto normalise = [&corners](std::uint32_t i) {
        float* p = &corners[3 * i];
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int k = 0; k < 3; ++k)
            p[k] /= length;
    };
    for (std::uint32_t i = 0; i < corners.size() / 3; ++i)
        normalise(i);
    for (int level = 0; level < subdivisions; ++level)
    {
        std::vector<std::uint32_t> split;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> middles;
        auto middle = [&](std::uint32_t a, std::uint32_t b) {
            const std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            for (const auto& known : middles)
                if (known.first == key)
                    return known.second;
            const std::uint32_t index = std::uint32_t(corners.size() / 3);
            for (int k = 0; k < 3; ++k)
                corners.push_back((corners[3 * a + k] + corners[3 * b + k]) / 2);
            normalise(index);
            middles.emplace_back(key, index);
            return index;
        };
        for (std::size_t f = 0; f < faces.size(); f += 3)
        {
            const std::uint32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            split.insert(split.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces.swap(split);
    }
    Geometry g;
    for (std::size_t i = 0; i < corners.size(); i += 3)
        g.Add(corners[i], corners[i + 1], corners[i + 2], corners[i], corners[i + 1],
              corners[i + 2], 0, 0);
    g.triangles = faces;
    const float centre[3] = {0, 0, 0};
    OrientAwayFrom(g, centre);
    EncloseUnitSphere(g);
    return g;
}

// Apex at the origin, a square base of side 2 at z = 1: the unit spot light volume, scaled
// by the light's range and cone.
Geometry Pyramid()
{
    Geometry g;
    g.Add(0, 0, 0, 0, 0, -1, 0.5f, 0.5f);
    const float base[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : base)
        g.Add(corner[0], corner[1], 1, corner[0], corner[1], 1, 0.5f * (corner[0] + 1),
              0.5f * (corner[1] + 1));
    g.triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 3, 2, 1, 4, 3};
    const float inside[3] = {0, 0, 0.6f};
    OrientAwayFrom(g, inside);
    return g;
}
} // namespace

bool TakesMeshGeometry(const Object& object)
{
    return object.Is<Mesh>();
}

bool FillMeshGeometry(Object& object, const rapidjson::Value& mesh, std::string& error)
{
    if (!mesh.IsObject())
    {
        error = "\"mesh\" must be an object";
        return false;
    }
    for (auto member = mesh.MemberBegin(); member != mesh.MemberEnd(); ++member)
    {
        const std::string name = member->name.GetString();
        if (name != "shape" && name != "compression")
        {
            error = "\"mesh\" has an unknown member \"" + name + "\"";
            return false;
        }
    }
    const auto shape = mesh.FindMember("shape");
    if (shape == mesh.MemberEnd() || !shape->value.IsString())
    {
        error = "\"mesh\" needs a \"shape\": \"quad\", \"cube\", \"sphere\", \"icosahedron\", "
                "\"icosphere\" or \"pyramid\"";
        return false;
    }
    const std::string kind = shape->value.GetString();
    Geometry geometry;
    if (kind == "quad")
        geometry = Quad();
    else if (kind == "cube")
        geometry = Cube();
    else if (kind == "sphere")
        geometry = Sphere();
    else if (kind == "icosahedron")
        geometry = Icosahedron(0);
    else if (kind == "icosphere")
        geometry = Icosahedron(2);
    else if (kind == "pyramid")
        geometry = Pyramid();
    else
    {
        error = "\"mesh\" has an unknown \"shape\" \"" + kind +
                "\" (quad, cube, sphere, icosahedron, icosphere or pyramid)";
        return false;
    }
    int compression = 0;
    const auto level = mesh.FindMember("compression");
    if (level != mesh.MemberEnd())
    {
        if (!level->value.IsInt() || level->value.GetInt() < 0 || level->value.GetInt() > 3)
        {
            error = "\"mesh\": \"compression\" must be 0 to 3";
            return false;
        }
        compression = level->value.GetInt();
    }
    Mesh& target = static_cast<Mesh&>(object);
    target.SetVertices(geometry.positions.data(), geometry.Count());
    target.SetNormals(geometry.normals.data(), geometry.Count());
    target.SetUVs(0, geometry.uvs.data(), 2, geometry.Count());
    if (!target.SetTriangles(geometry.triangles.data(), std::uint32_t(geometry.triangles.size()), 0,
                             kPrimitiveTriangles, true))
    {
        error = "\"mesh\": the triangles were refused";
        return false;
    }
    target.RecalculateBounds();
    target.m_MeshCompression = std::uint8_t(compression);
    return true;
}
