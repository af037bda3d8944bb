#include "tools/serialized-file-writer/MeshSourceGeometry.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SubMesh.h"

#include <cmath>
#include <cstring>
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
        error = "\"mesh\" needs a \"shape\": \"quad\", \"cube\" or \"sphere\"";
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
    else
    {
        error = "\"mesh\" has an unknown \"shape\" \"" + kind + "\" (quad, cube or sphere)";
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
