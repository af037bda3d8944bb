#include "Runtime/Physics3D/Cloth.h"

#include "Platform/PhysicsKit/KitCloth.h"
#include "Platform/PhysicsKit/KitGeometry.h"
#include "Platform/PhysicsKit/KitRigidActor.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/ClothModule.h"
#include "Runtime/Physics3D/MeshCooking.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

using namespace Velta::Kit;

namespace Velta
{
TypeRecord Cloth::s_TypeRecord;

namespace
{
constexpr float kUnconstrained = FLT_MAX;
constexpr float kThirdWeight = 0.33333334f;
constexpr float kSmallestScale = 1.1920929e-7f;

KitVec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
Vector3f FromKit(const KitVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
KitQuat ToKit(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}

Vector3f& VertexAt(float* vertices, int stride, std::uint32_t index)
{
    return *reinterpret_cast<Vector3f*>(reinterpret_cast<std::uint8_t*>(vertices) +
                                        std::size_t(index) * stride);
}

// The world pose of a collider's kit shape.
bool ShapeWorldPose(const Collider& collider, KitTransform& pose)
{
    const KitShape* shape = collider.GetShape();
    if (!shape || !shape->getActor())
        return false;
    const KitTransform actor = shape->getActor()->getGlobalPose();
    const KitTransform& local = shape->getLocalPose();
    const Quaternionf a(actor.q.x, actor.q.y, actor.q.z, actor.q.w);
    const Quaternionf l(local.q.x, local.q.y, local.q.z, local.q.w);
    const Vector3f p = RotateVectorByQuat(a, FromKit(local.p)) + FromKit(actor.p);
    pose = {ToKit(a * l), ToKit(p)};
    return true;
}
} // namespace

void ComputeVertexNormals(const dynamic_array<Vector3f>& positions,
                          const dynamic_array<std::uint16_t>& indices,
                          dynamic_array<Vector3f>& normals)
{
    normals.ResizeFill(positions.size(), Vector3f());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const std::uint16_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size())
            continue;
        const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3f& normal : normals)
        if (const float length = Magnitude(normal); length > 0)
            normal = normal / length;
}

Cloth::Cloth(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_LateUpdateNode(this)
{
}

Cloth::~Cloth()
{
    ClothModule* module = GetClothModule();
    std::unique_lock<std::mutex> lock;
    if (module)
        lock = std::unique_lock<std::mutex>(module->GetMutex());
    if (m_KitCloth)
        m_KitCloth->release();
    m_KitCloth = nullptr;
    m_ParticleCount = 0;
}

void Cloth::ResetToDefaults()
{
    m_StretchingStiffness = 1;
    m_BendingStiffness = 0;
    m_UseTethers = true;
    m_UseGravity = true;
    m_Damping = 0;
    m_ExternalAcceleration = Vector3f();
    m_RandomAcceleration = Vector3f();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1;
    m_Friction = 0.5f;
    m_CollisionMassScale = 0;
    m_UseContinuousCollision = true;
    m_UseVirtualParticles = true;
    m_SolverFrequency = 120;
    m_SleepThreshold = 0.1f;
}

Transform* Cloth::RootTransform() const
{
    if (m_Renderer)
        if (Transform* root = m_Renderer->GetActualRootBone())
            return root;
    GameObject* gameObject = GetGameObject();
    return gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

bool Cloth::GetRootPose(SkinnedClothRootPose& pose) const
{
    if (m_Renderer)
        if (const SkinnedClothRootPose* taken = m_Renderer->GetClothRootPose())
        {
            pose = *taken;
            return true;
        }
    const Transform* root = RootTransform();
    if (!root)
        return false;
    root->WorldPositionAndRotation(pose.position, pose.rotation);
    pose.lossyScale = root->LossyWorldScale();
    pose.worldToLocal = root->WorldToLocalMatrix();
    return true;
}

void Cloth::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    ApplySettings();
    GameObject* gameObject = GetGameObject();
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !GetEnabled())
        Release();
    else if (m_KitCloth)
        m_WakeRequest = true;
    else
        Create();
    m_SleepCounter = 0;
    if (!GetEnabled())
        SetSleeping(true);
}

void Cloth::WillDestroy()
{
    Release();
    Behaviour::WillDestroy();
}

void Cloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Behaviour::SetEnabled(enabled);
    SetSleeping(!enabled);
    if (enabled)
    {
        m_BlendWeight = 0;
        m_BlendTarget = 1;
        m_BlendTime = 0.1f;
        m_ResetRequest = true;
        Create();
        return;
    }
    Release();
}

void Cloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, 0);
    m_ResetRequest = true;
}

void Cloth::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}

void Cloth::Release()
{
    // The cloth step of this frame may still read the kit cloth.
    if (ClothModule* module = GetClothModule())
        module->FinishClothStep();
    if (m_KitCloth)
        m_KitCloth->release();
    m_KitCloth = nullptr;
    m_ParticleCount = 0;
    m_SourceVertexCount = 0;
    m_SkinnedVertices = nullptr;
    m_SkinnedNormals = nullptr;
    if (SkinnedMeshRenderer* renderer = m_Renderer)
    {
        m_Renderer = nullptr;
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
    }
}

void Cloth::Create()
{
    if (m_KitCloth)
    {
        m_KitCloth->userData = this;
        if (!m_KitCloth->getScene())
            if (ClothModule* module = GetClothModule())
                module->GetClothScene().addCloth(*m_KitCloth);
        if (m_KitCloth->isSleeping())
            m_KitCloth->wakeUp();
        return;
    }
    Release();
    GameObject* gameObject = GetGameObject();
    SkinnedMeshRenderer* renderer =
        gameObject ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
    if (!renderer)
    {
        ErrorStringObject("Cannot initialize Cloth: Missing SkinnedMeshRenderer component",
                          GetInstanceID());
        return;
    }
    m_Renderer = renderer;
    renderer->SetCloth(this);
    Mesh* mesh = renderer->GetMesh();
    Transform* root = RootTransform();
    if (mesh && root)
        BuildFromMesh(*mesh, *root);
}

bool Cloth::CreateFromMesh(Mesh& mesh, Transform& root)
{
    Release();
    return BuildFromMesh(mesh, root);
}

bool Cloth::FitsMeshOf(SkinnedMeshRenderer& renderer)
{
    const Mesh* mesh = renderer.GetMesh();
    return mesh && mesh->GetInstanceID() == m_SourceMesh &&
           mesh->GetVertexCount() == m_SourceVertexCount;
}

bool Cloth::BuildFromMesh(Mesh& mesh, Transform& root)
{
    const Vector3f scale = root.LossyWorldScale();
    if (Magnitude(scale) < kSmallestScale)
    {
        VELTA_LOG_ENTRY("Cannot initialise Cloth: scale is zero!", kLogFlagWarning,
                        GetInstanceID());
        return false;
    }
    m_LastRootPosition = root.WorldPosition();
    if (m_SourceMesh != 0 && (m_SourceMesh != mesh.GetInstanceID() ||
                              (m_SourceVertexCount != 0 &&
                               m_SourceVertexCount != mesh.GetVertexCount())))
        m_Coefficients.Clear();
    m_SourceMesh = mesh.GetInstanceID();
    if (!ExtractCollisionData(mesh, m_Positions, m_Indices, m_Remap))
    {
        ErrorStringObject("Cannot initialize Cloth: Unable to extract collision mesh",
                          GetInstanceID());
        return false;
    }
    m_ParticleCount = std::uint32_t(m_Positions.size());
    m_SourceVertexCount = std::uint32_t(m_Remap.size());
    RemoveDegenerateTriangles();
    ComputeVertexNormals(m_Positions, m_Indices, m_Normals);
    return BuildKitCloth(root);
}

void Cloth::RemoveDegenerateTriangles()
{
    std::size_t t = 0;
    while (t + 2 < m_Indices.size())
    {
        const std::uint16_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        if (a != b && b != c && a != c)
        {
            t += 3;
            continue;
        }
        const std::size_t last = m_Indices.size() - 3;
        for (int k = 0; k < 3; ++k)
            m_Indices[t + k] = m_Indices[last + k];
        m_Indices.Resize(last);
    }
}

bool Cloth::BuildKitCloth(Transform& root)
{
    ClothModule* module = GetClothModule();
    if (!module)
        return false;
    KitClothScene& scene = module->GetClothScene();
    const Quaternionf rotation = root.WorldRotation();
    const Matrix3x3f w = root.WorldRotationAndScale();
    m_Coefficients.ResizeFill(m_ParticleCount, ClothConstrainCoefficients());
    // Stored distances that are not numbers constrain nothing.
    for (ClothConstrainCoefficients& coefficient : m_Coefficients)
    {
        if (std::isnan(coefficient.maxDistance))
            coefficient.maxDistance = kUnconstrained;
        if (std::isnan(coefficient.collisionSphereDistance))
            coefficient.collisionSphereDistance = kUnconstrained;
    }
    m_HasFixedParticles = false;
    std::vector<KitClothParticle> particles(m_ParticleCount);
    bool anyFree = false;
    for (std::uint32_t i = 0; i < m_ParticleCount; ++i)
    {
        const bool free = m_Coefficients[i].maxDistance > 0;
        particles[i] = {ToKit(w.MultiplyVector3(m_Positions[i])), free ? 1.0f : 0.0f};
        anyFree |= free;
        m_HasFixedParticles |= !free;
    }
    if (!anyFree)
    {
        VELTA_LOG_ENTRY("All cloth particles are fixed so the Cloth component is not initialized",
                        kLogFlagLog, GetInstanceID());
        return false;
    }
    const Vector3f gravity =
        RotateVectorByQuat(Inverse(rotation), FromKit(scene.getGravity()));
    std::vector<std::uint16_t> triangles(m_Indices.begin(), m_Indices.end());
    KitClothFabric* fabric = KitClothFabric::create(particles, triangles, ToKit(gravity), true);
    if (!fabric)
    {
        ErrorStringObject("Cannot initialize Cloth: Could not create PhysX PxClothFabric",
                          GetInstanceID());
        return false;
    }
    m_KitCloth = new KitCloth(KitTransform(), *fabric, particles);
    fabric->release();
    SetupCollisionShapes();
    m_KitCloth->userData = this;
    scene.addCloth(*m_KitCloth);
    m_SkinnedVertices = nullptr;
    m_SkinnedNormals = nullptr;
    UpdateWorldBounds();
    ApplySettings();
    return true;
}

void Cloth::UpdateWorldBounds()
{
    const KitClothBounds bounds = m_KitCloth->getWorldBounds(1);
    const Vector3f low = FromKit(bounds.minimum), high = FromKit(bounds.maximum);
    m_WorldBounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

void Cloth::ApplySettings()
{
    m_BendingStiffness = std::clamp(m_BendingStiffness, 0.0f, 1.0f);
    m_StretchingStiffness = std::clamp(m_StretchingStiffness, 0.0f, 1.0f);
    m_Damping = std::clamp(m_Damping, 0.0f, 1.0f);
    m_Friction = std::clamp(m_Friction, 0.0f, 1.0f);
    m_CollisionMassScale = std::max(m_CollisionMassScale, 0.0f);
    m_SolverFrequency = std::max(m_SolverFrequency, 1.0f);
    m_SleepThreshold = std::max(m_SleepThreshold, 0.0f);
    // Stored values that are not numbers fall back to the defaults' neighbours above.
    for (float* value : {&m_BendingStiffness, &m_StretchingStiffness, &m_Damping, &m_Friction,
                         &m_CollisionMassScale, &m_SleepThreshold})
        if (std::isnan(*value))
            *value = 0;
    if (!std::isfinite(m_SolverFrequency))
        m_SolverFrequency = 120;
    for (Vector3f* vector : {&m_ExternalAcceleration, &m_RandomAcceleration})
        if (!std::isfinite(vector->x) || !std::isfinite(vector->y) || !std::isfinite(vector->z))
            *vector = Vector3f();
    if (!std::isfinite(m_WorldVelocityScale))
        m_WorldVelocityScale = 0.5f;
    if (!std::isfinite(m_WorldAccelerationScale))
        m_WorldAccelerationScale = 1;
    if (!m_KitCloth)
        return;
    KitCloth& cloth = *m_KitCloth;
    cloth.setStretchStiffness(KitClothPhaseType::Bending, m_BendingStiffness);
    cloth.setStretchStiffness(KitClothPhaseType::Vertical, m_StretchingStiffness);
    cloth.setStretchStiffness(KitClothPhaseType::Horizontal, m_StretchingStiffness);
    cloth.setTetherConfig(m_UseTethers && m_HasFixedParticles ? 1.0f : 0.0f, 1);
    cloth.setGravityDisabled(!m_UseGravity);
    cloth.setDampingCoefficient({m_Damping, m_Damping, m_Damping});
    cloth.setInertiaScale(m_WorldAccelerationScale);
    cloth.setFrictionCoefficient(m_Friction);
    cloth.setCollisionMassScale(m_CollisionMassScale);
    cloth.setSweptContact(m_UseContinuousCollision);
    std::vector<KitClothVirtualParticle> virtualParticles;
    if (m_UseVirtualParticles)
        for (std::size_t t = 0; t + 2 < m_Indices.size(); t += 3)
            virtualParticles.push_back({{m_Indices[t], m_Indices[t + 1], m_Indices[t + 2]}, 0});
    cloth.setVirtualParticles(virtualParticles, {{kThirdWeight, kThirdWeight, kThirdWeight}});
    cloth.setSolverFrequency(m_SolverFrequency);
    cloth.setSleepLinearVelocity(m_SleepThreshold);
}

void Cloth::SetupCollisionShapes()
{
    if (!m_KitCloth)
        return;
    m_UniqueSpheres.Clear();
    m_CapsulePairs.Clear();
    const auto indexOf = [this](std::int32_t id)
    {
        for (std::size_t i = 0; i < m_UniqueSpheres.size(); ++i)
            if (m_UniqueSpheres[i] == id)
                return std::uint32_t(i);
        m_UniqueSpheres.PushBack(id);
        return std::uint32_t(m_UniqueSpheres.size() - 1);
    };
    for (const ClothSpherePair& pair : m_SphereColliders)
    {
        const bool hasFirst = pair.first.Get() != nullptr;
        const bool hasSecond = pair.second.Get() != nullptr;
        const std::uint32_t a = hasFirst ? indexOf(pair.first.GetInstanceID()) : 0;
        const std::uint32_t b = hasSecond ? indexOf(pair.second.GetInstanceID()) : 0;
        if (hasFirst && hasSecond && a != b)
        {
            m_CapsulePairs.PushBack(a);
            m_CapsulePairs.PushBack(b);
        }
    }
    std::uint32_t next = std::uint32_t(m_UniqueSpheres.size());
    for (const CapsuleColliderReference& capsule : m_CapsuleColliders)
        if (capsule.collider.Get())
        {
            m_CapsulePairs.PushBack(next);
            m_CapsulePairs.PushBack(next + 1);
            next += 2;
        }
    UpdateCollisionSpheres();
    for (std::size_t i = 0; i + 1 < m_CapsulePairs.size(); i += 2)
        m_KitCloth->addCollisionCapsule(m_CapsulePairs[i], m_CapsulePairs[i + 1]);
}

void Cloth::UpdateCollisionSpheres()
{
    SkinnedClothRootPose root;
    if (!m_KitCloth || !GetRootPose(root))
        return;
    const Matrix4x4f& toRoot = root.worldToLocal;
    std::vector<KitClothSphere> spheres;
    for (std::int32_t id : m_UniqueSpheres)
    {
        auto* sphere = dynamic_cast<SphereCollider*>(PPtr<SphereCollider>(id).Get());
        KitTransform pose;
        if (!sphere || !ShapeWorldPose(*sphere, pose))
        {
            // A sphere without a shape keeps its place in the list, out of the way.
            spheres.push_back({{0, 0, 0}, 0});
            continue;
        }
        spheres.push_back({ToKit(toRoot.MultiplyPoint3(FromKit(pose.p))),
                           sphere->GetShape()->getGeometry().radius});
    }
    for (const CapsuleColliderReference& reference : m_CapsuleColliders)
    {
        CapsuleCollider* capsule = reference.collider.Get();
        if (!capsule)
            continue;
        KitTransform pose;
        float radius = 0, halfLength = 0;
        if (ShapeWorldPose(*capsule, pose))
        {
            radius = capsule->GetShape()->getGeometry().radius;
            halfLength = capsule->GetShape()->getGeometry().halfHeight;
        }
        // The kit's capsules lie along their x axis.
        const Quaternionf q(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
        const Vector3f axis = RotateVectorByQuat(q, Vector3f(halfLength, 0, 0));
        const Vector3f centre = FromKit(pose.p);
        spheres.push_back({ToKit(toRoot.MultiplyPoint3(centre + axis)), radius});
        spheres.push_back({ToKit(toRoot.MultiplyPoint3(centre - axis)), radius});
    }
    if (spheres.size() > KitCloth::kMaxCollisionSpheres)
        spheres.resize(KitCloth::kMaxCollisionSpheres);
    m_KitCloth->setCollisionSpheres(spheres);
}

float Cloth::NextRandom()
{
    std::uint32_t t = m_Random[0] ^ (m_Random[0] << 11);
    m_Random[0] = m_Random[1];
    m_Random[1] = m_Random[2];
    m_Random[2] = m_Random[3];
    m_Random[3] = m_Random[3] ^ (m_Random[3] >> 19) ^ t ^ (t >> 8);
    return float(m_Random[3] & 0x7FFFFF) * (1.0f / 8388608.0f);
}

void Cloth::RunLateUpdate()
{
    const TimeManager* time = GetTimeManagerInstance();
    const float dt = time ? time->GetDeltaTime() : 0;
    Transform* root = RootTransform();
    if (m_KitCloth && root)
    {
        Vector3f a = m_ExternalAcceleration;
        a.x += m_RandomAcceleration.x * (1 - 2 * NextRandom());
        a.y += m_RandomAcceleration.y * (1 - 2 * NextRandom());
        a.z += m_RandomAcceleration.z * (1 - 2 * NextRandom());
        const Vector3f p = root->WorldPosition();
        if (m_HasFixedParticles && dt > 0)
        {
            const Vector3f v = (m_LastRootPosition - p) * (1 / dt);
            a += v * Magnitude(v) * m_WorldVelocityScale;
        }
        m_LastRootPosition = p;
        m_KitCloth->setExternalAcceleration(ToKit(a));
    }
    if (m_BlendWeight != m_BlendTarget)
    {
        if (m_BlendTime == 0)
            m_BlendWeight = m_BlendTarget;
        else
        {
            const float step = dt / m_BlendTime;
            m_BlendWeight = m_BlendWeight < m_BlendTarget
                                ? std::min(m_BlendWeight + step, m_BlendTarget)
                                : std::max(m_BlendWeight - step, m_BlendTarget);
        }
    }
    if (m_KitCloth && m_WakeRequest && !m_ForcedSleep)
        m_KitCloth->wakeUp();
    m_WakeRequest = false;
}

void Cloth::SetSkinnedConstraints(float* vertices, float* normals, int stride)
{
    SkinnedClothRootPose root;
    if (!m_KitCloth || !vertices || stride < int(sizeof(Vector3f)) || !GetRootPose(root))
        return;
    const KitTransform pose{ToKit(root.rotation), ToKit(root.position)};
    m_KitCloth->setTargetPose(pose);
    const std::uint32_t count = m_SourceVertexCount;
    if (m_ResetRequest || !IsWorldPlaying())
    {
        m_ResetRequest = false;
        std::vector<KitClothParticle> particles = m_KitCloth->getParticles();
        for (std::uint32_t i = 0; i < count; ++i)
            particles[m_Remap[i]].pos = ToKit(VertexAt(vertices, stride, i));
        m_KitCloth->setParticles(particles);
        m_KitCloth->setGlobalPose(pose);
        m_KitCloth->clearInterpolation();
    }
    const Vector3f& s = root.lossyScale;
    const float k = (s.x + s.y + s.z) / 3;
    std::vector<KitClothSphere> motion(m_ParticleCount);
    bool anyFinite = false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint16_t j = m_Remap[i];
        float radius = m_Coefficients[j].maxDistance;
        if (radius < kUnconstrained)
        {
            radius *= k;
            anyFinite = true;
        }
        motion[j] = {ToKit(VertexAt(vertices, stride, i)), radius};
    }
    if (anyFinite || m_BlendWeight != 1)
        m_KitCloth->setMotionConstraints(motion);
    else if (!m_KitCloth->getMotionConstraints().empty())
        m_KitCloth->setMotionConstraints({});
    if (normals)
    {
        // On the cloth job the renderer's mesh is read as it is, without resolving anything.
        const Mesh* mesh = m_Renderer ? m_Renderer->GetCachedMesh() : PPtr<Mesh>(m_SourceMesh).Get();
        const float h = mesh ? Magnitude(mesh->GetBounds().m_Extent) : 0;
        std::vector<KitClothSphere> separation(m_ParticleCount);
        bool anyHeight = false;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint16_t j = m_Remap[i];
            const float o = std::min(h, 2 * m_Coefficients[j].maxDistance);
            const float height = m_Coefficients[j].collisionSphereDistance + o;
            const bool finite = height < kUnconstrained;
            anyHeight |= finite;
            const Vector3f centre =
                VertexAt(vertices, stride, i) - VertexAt(normals, stride, i) * height;
            separation[j] = {ToKit(centre), finite ? k * o : o};
        }
        if (anyHeight)
            m_KitCloth->setSeparationConstraints(separation);
        else if (!m_KitCloth->getSeparationConstraints().empty())
            m_KitCloth->setSeparationConstraints({});
    }
    m_SkinnedVertices = vertices;
    m_SkinnedNormals = normals;
    m_SkinnedStride = stride;
}

void Cloth::ReadBackParticles()
{
    if (!m_SkinnedVertices || !m_KitCloth || !GetEnabled())
        return;
    const std::vector<KitClothParticle>& particles = m_KitCloth->getParticles();
    if (particles.empty())
        return;
    const std::vector<KitClothSphere>& motion = m_KitCloth->getMotionConstraints();
    const bool blend = m_BlendWeight != 1 && !motion.empty();
    for (std::uint32_t i = 0; i < m_SourceVertexCount; ++i)
    {
        const std::uint16_t j = m_Remap[i];
        Vector3f position = FromKit(particles[j].pos);
        if (blend)
            position = position * m_BlendWeight + FromKit(motion[j].pos) * (1 - m_BlendWeight);
        m_Positions[j] = position;
        VertexAt(m_SkinnedVertices, m_SkinnedStride, i) = position;
    }
    if (m_SkinnedNormals)
    {
        ComputeVertexNormals(m_Positions, m_Indices, m_Normals);
        for (std::uint32_t i = 0; i < m_SourceVertexCount; ++i)
            VertexAt(m_SkinnedNormals, m_SkinnedStride, i) = m_Normals[m_Remap[i]];
    }
    UpdateWorldBounds();
}

void Cloth::SetSleeping(bool sleeping)
{
    m_SleepCounter += sleeping ? 1 : -1;
    if (!m_KitCloth)
        return;
    if (m_SleepCounter != 0)
    {
        if (!m_KitCloth->isSleeping())
        {
            m_ForcedSleep = true;
            m_KitCloth->putToSleep();
        }
        return;
    }
    if (m_ForcedSleep)
    {
        m_ForcedSleep = false;
        if (m_KitCloth->getScene())
            m_KitCloth->wakeUp();
    }
}

template <class TransferFunction>
void Cloth::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients");
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}

DEFINE_FIELD_TRANSFERS(Cloth, Behaviour, TransferFields)
} // namespace Velta
