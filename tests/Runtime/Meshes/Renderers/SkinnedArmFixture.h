#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

// An arm of two bones: the shoulder at the origin and the elbow at (1, 0, 0) below it. Its mesh
// holds four vertices with hand-picked influences, a normal and a tangent each, and one blend
// shape "lift" that moves vertex 1 by (0, 0, 1) at full weight 100.
struct SkinnedArm
{
    GameObject* shoulder = nullptr;
    GameObject* elbow = nullptr;
    GameObject* body = nullptr;
    Mesh* mesh = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;

    Transform& Elbow() const { return *static_cast<Transform*>(elbow->QueryTransform()); }
    // Turns the elbow by the angle about z (the arm bends up).
    void Bend(float degrees) const
    {
        const float half = degrees * 3.14159265f / 360.0f;
        Elbow().SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
    }
};

// A mesh skinned to the arm's two bones (the elbow's bind pose a move by -elbowX along x) whose
// blend shape "lift" moves the lifted vertices by `lift` at full weight 100.
inline Mesh* MakeArmMesh(std::vector<Object*>& assets, const std::vector<float>& positions,
                         const std::vector<std::uint32_t>& triangles,
                         const std::vector<BoneInfluence>& weights, float elbowX = 1.0f,
                         const std::vector<std::uint32_t>& lifted = {1},
                         Vector3f lift = Vector3f(0.0f, 0.0f, 1.0f))
{
    Object* object = ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    assets.push_back(object);
    auto* mesh = static_cast<Mesh*>(object);
    const std::uint32_t count = std::uint32_t(positions.size() / 3);
    mesh->SetVertices(positions.data(), count);
    std::vector<float> normals, tangents;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        normals.insert(normals.end(), {1.0f, 0.0f, 0.0f});
        tangents.insert(tangents.end(), {0.0f, 0.0f, 1.0f, -1.0f});
    }
    mesh->SetNormals(normals.data(), count);
    mesh->SetTangents(tangents.data(), count);
    mesh->SetTriangles(triangles.data(), std::uint32_t(triangles.size()), 0, kPrimitiveTriangles, true);
    Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    poses[1].SetTranslate(Vector3f(-elbowX, 0.0f, 0.0f));
    mesh->SetBindPoses(poses, 2);
    mesh->SetBoneWeights(weights.data(), std::uint32_t(weights.size()));
    for (std::uint32_t index : lifted)
    {
        BlendShapeVertex moved;
        moved.index = index;
        moved.vertex = lift;
        mesh->m_Shapes.vertices.PushBack(moved);
    }
    MeshBlendShape shape;
    shape.vertexCount = std::uint32_t(lifted.size());
    mesh->m_Shapes.shapes.PushBack(shape);
    mesh->m_Shapes.fullWeights.PushBack(100.0f);
    MeshBlendShapeChannel channel;
    channel.name = "lift";
    channel.frameCount = 1;
    mesh->m_Shapes.channels.PushBack(channel);
    return mesh;
}

inline BoneInfluence Influence(std::initializer_list<float> w, std::initializer_list<int> i)
{
    BoneInfluence b;
    int k = 0;
    for (float value : w)
        b.weight[k++] = value;
    k = 0;
    for (int index : i)
        b.boneIndex[k++] = index;
    return b;
}

inline std::vector<BoneInfluence> ArmWeights()
{
    return {Influence({1}, {0}), Influence({1}, {1}), Influence({0.5f, 0.5f}, {0, 1}),
            Influence({0.5f, 0.25f, 0.25f}, {1, 0, 1})};
}

// A ribbon along an arm whose elbow is at x = 0.5: the shoulder holds its first pair of
// vertices, the elbow its last pair, both hold the middle pair; "lift" moves the tip by 0.3
// along y.
inline Mesh* MakeRibbonArmMesh(std::vector<Object*>& assets)
{
    const float h = 0.08f;
    return MakeArmMesh(assets, {0, -h, 0, 0, h, 0, 0.5f, -h, 0, 0.5f, h, 0, 1, -h, 0, 1, h, 0},
                       {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5},
                       {Influence({1}, {0}), Influence({1}, {0}), Influence({0.5f, 0.5f}, {0, 1}),
                        Influence({0.5f, 0.5f}, {0, 1}), Influence({1}, {1}), Influence({1}, {1})},
                       0.5f, {4, 5}, Vector3f(0.0f, 0.3f, 0.0f));
}

// The bones at the origin and at (elbowX, 0, 0), and a renderer of the mesh at the origin.
template <class Scene>
SkinnedArm MakeSkinnedArm(Scene& scene, Mesh* mesh, float elbowX = 1.0f)
{
    SkinnedArm arm;
    arm.shoulder = &scene.Make("Shoulder", Vector3f(0, 0, 0));
    arm.elbow = &scene.Make("Elbow", Vector3f(elbowX, 0, 0));
    Scene::TransformOf(*arm.elbow).SetParent(&Scene::TransformOf(*arm.shoulder),
                                             Transform::kWorldPositionStays);
    // The shoulder's hierarchy takes the elbow with it when the scene is cleared.
    scene.m_GameObjects.erase(std::find(scene.m_GameObjects.begin(), scene.m_GameObjects.end(), arm.elbow));
    arm.body = &scene.Make("Body", Vector3f(0, 0, 0), "SkinnedMeshRenderer");
    arm.mesh = mesh;
    arm.renderer = &Scene::template Get<SkinnedMeshRenderer>(*arm.body);
    arm.renderer->SetMesh(mesh);
    const std::int32_t bones[2] = {Scene::TransformOf(*arm.shoulder).GetInstanceID(),
                                   Scene::TransformOf(*arm.elbow).GetInstanceID()};
    arm.renderer->SetBones(bones, 2);
    return arm;
}
