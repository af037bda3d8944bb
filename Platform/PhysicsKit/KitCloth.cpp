#include "Platform/PhysicsKit/KitCloth.h"

#include "Platform/PhysicsKit/KitClothMath.h"
#include "Platform/PhysicsKit/KitErrors.h"

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
using namespace ClothMath;

namespace
{
// The sphere of a tapered capsule at the axis point nearest the point.
KitClothSphere CapsuleSphereNearest(const KitClothSphere& a, const KitClothSphere& b, const KitVec3& point)
{
    const KitVec3 axis = Sub(b.pos, a.pos);
    const float axisLength2 = Dot(axis, axis);
    const float t =
        axisLength2 > 0 ? std::clamp(Dot(Sub(point, a.pos), axis) / axisLength2, 0.0f, 1.0f) : 0;
    return {Add(a.pos, Mul(axis, t)), a.radius + (b.radius - a.radius) * t};
}

constexpr int kMaxSubsteps = 64;
// A cloth whose particles all stay slower than its sleep velocity this long falls asleep.
constexpr float kSleepAfterQuietSeconds = 0.5f;
// Damping coefficients are per step at the kit's reference rate.
constexpr float kDampingReferenceRate = 60;

bool SpheresAreValid(const std::vector<KitClothSphere>& spheres)
{
    for (const KitClothSphere& sphere : spheres)
        if (!KitIsFinite(sphere.pos) || std::isnan(sphere.radius))
            return false;
    return true;
}

bool SamePose(const KitTransform& a, const KitTransform& b)
{
    return a.p.x == b.p.x && a.p.y == b.p.y && a.p.z == b.p.z && a.q.x == b.q.x &&
           a.q.y == b.q.y && a.q.z == b.q.z && a.q.w == b.q.w;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

KitCloth::KitCloth(const KitTransform& pose, KitClothFabric& fabric,
                   const std::vector<KitClothParticle>& particles)
    : m_Fabric(&fabric), m_Pose(pose), m_TargetPose(pose), m_Particles(particles)
{
    m_Fabric->acquireReference();
    if (!KitIsValidPose(pose))
    {
        VELTA_KIT_INVALID_PARAMETER("PxPhysics::createCloth: pose is not valid");
        m_Pose = m_TargetPose = KitTransform();
    }
    if (m_Particles.size() != fabric.getNbParticles())
    {
        VELTA_KIT_INVALID_PARAMETER("PxPhysics::createCloth: %zu particles for a fabric of %u",
                                    m_Particles.size(), fabric.getNbParticles());
        m_Particles.resize(fabric.getNbParticles());
    }
    for (KitClothParticle& particle : m_Particles)
        if (!KitIsFinite(particle.pos) || !KitIsFinite(particle.invWeight))
            particle = KitClothParticle{{0, 0, 0}, 0};
    m_Previous.resize(m_Particles.size());
    m_Touching.assign(m_Particles.size(), 0);
    for (std::size_t i = 0; i < m_Particles.size(); ++i)
        m_Previous[i] = m_Particles[i].pos;
}

KitCloth::~KitCloth()
{
    m_Fabric->release();
}

void KitCloth::release()
{
    if (m_Scene)
        m_Scene->removeCloth(*this);
    delete this;
}

void KitCloth::setParticles(const std::vector<KitClothParticle>& current,
                            const std::vector<KitClothParticle>* previous)
{
    const auto valid = [this](const std::vector<KitClothParticle>& particles)
    {
        if (particles.size() != m_Particles.size())
            return false;
        for (const KitClothParticle& particle : particles)
            if (!KitIsFinite(particle.pos) || !KitIsFinite(particle.invWeight) ||
                particle.invWeight < 0)
                return false;
        return true;
    };
    if (!valid(current) || (previous && !valid(*previous)))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setParticles: particles are not valid");
    m_Particles = current;
    const std::vector<KitClothParticle>& before = previous ? *previous : current;
    for (std::size_t i = 0; i < m_Particles.size(); ++i)
        m_Previous[i] = before[i].pos;
}

float KitCloth::getStretchStiffness(KitClothPhaseType type) const
{
    return m_Stiffness[std::clamp(static_cast<int>(type) - 1, 0, 2)];
}

void KitCloth::setStretchStiffness(KitClothPhaseType type, float stiffness)
{
    if (!KitIsFinite(stiffness))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setStretchConfig: stiffness is not valid");
    m_Stiffness[std::clamp(static_cast<int>(type) - 1, 0, 2)] = Clamp01(stiffness);
}

void KitCloth::setTetherConfig(float stiffness, float stretchLimit)
{
    if (!KitIsFinite(stiffness) || !KitIsFinite(stretchLimit) || stretchLimit < 1)
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setTetherConfig: config is not valid");
    m_TetherStiffness = Clamp01(stiffness);
    m_TetherStretchLimit = stretchLimit;
}

void KitCloth::setDampingCoefficient(const KitVec3& damping)
{
    if (!KitIsFinite(damping))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setDampingCoefficient: not valid");
    m_Damping = {Clamp01(damping.x), Clamp01(damping.y), Clamp01(damping.z)};
}

void KitCloth::setInertiaScale(float scale)
{
    if (!KitIsFinite(scale))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setInertiaScale: scale is not valid");
    m_InertiaScale = Clamp01(scale);
}

void KitCloth::setFrictionCoefficient(float friction)
{
    if (!KitIsFinite(friction))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setFrictionCoefficient: not valid");
    m_Friction = Clamp01(friction);
}

void KitCloth::setCollisionMassScale(float scale)
{
    if (!KitIsFinite(scale) || scale < 0)
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setCollisionMassScale: not valid");
    m_CollisionMassScale = scale;
}

void KitCloth::setVirtualParticles(const std::vector<KitClothVirtualParticle>& particles,
                                   const std::vector<KitVec3>& weights)
{
    for (const KitClothVirtualParticle& particle : particles)
        if (particle.weight >= weights.size() || particle.particles[0] >= m_Particles.size() ||
            particle.particles[1] >= m_Particles.size() ||
            particle.particles[2] >= m_Particles.size())
            return VELTA_KIT_INVALID_PARAMETER(
                "PxCloth::setVirtualParticles: index out of range");
    for (const KitVec3& weight : weights)
        if (!KitIsFinite(weight))
            return VELTA_KIT_INVALID_PARAMETER("PxCloth::setVirtualParticles: weight not valid");
    m_Virtual = particles;
    m_VirtualWeights = weights;
}

void KitCloth::setSolverFrequency(float frequency)
{
    if (!KitIsFinite(frequency) || frequency <= 0)
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setSolverFrequency: not valid");
    m_SolverFrequency = frequency;
}

void KitCloth::setSleepLinearVelocity(float threshold)
{
    if (!KitIsFinite(threshold) || threshold < 0)
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setSleepLinearVelocity: not valid");
    m_SleepVelocity = threshold;
}

void KitCloth::setExternalAcceleration(const KitVec3& acceleration)
{
    if (!KitIsFinite(acceleration))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setExternalAcceleration: not valid");
    m_ExternalAcceleration = acceleration;
}

void KitCloth::setGlobalPose(const KitTransform& pose)
{
    if (!KitIsValidPose(pose))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setGlobalPose: pose is not valid");
    m_Pose = m_TargetPose = pose;
}

void KitCloth::setTargetPose(const KitTransform& pose)
{
    if (!KitIsValidPose(pose))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setTargetPose: pose is not valid");
    if (!SamePose(pose, m_Pose))
        wakeUp();
    m_TargetPose = pose;
}

void KitCloth::clearInterpolation()
{
    for (std::size_t i = 0; i < m_Particles.size(); ++i)
        m_Previous[i] = m_Particles[i].pos;
}

void KitCloth::setMotionConstraints(const std::vector<KitClothSphere>& constraints)
{
    if ((!constraints.empty() && constraints.size() != m_Particles.size()) ||
        !SpheresAreValid(constraints))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setMotionConstraints: not valid");
    m_Motion = constraints;
}

void KitCloth::setSeparationConstraints(const std::vector<KitClothSphere>& constraints)
{
    if ((!constraints.empty() && constraints.size() != m_Particles.size()) ||
        !SpheresAreValid(constraints))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setSeparationConstraints: not valid");
    m_Separation = constraints;
}

void KitCloth::setCollisionSpheres(const std::vector<KitClothSphere>& spheres)
{
    if (spheres.size() > kMaxCollisionSpheres || !SpheresAreValid(spheres))
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::setCollisionSpheres: not valid");
    m_Spheres = spheres;
    // Capsules that name spheres past the new count go with them.
    m_Capsules.erase(std::remove_if(m_Capsules.begin(), m_Capsules.end(),
                                    [&spheres](const auto& capsule)
                                    {
                                        return capsule.first >= spheres.size() ||
                                               capsule.second >= spheres.size();
                                    }),
                     m_Capsules.end());
}

void KitCloth::addCollisionCapsule(std::uint32_t first, std::uint32_t second)
{
    if (first >= m_Spheres.size() || second >= m_Spheres.size() || first == second)
        return VELTA_KIT_INVALID_PARAMETER("PxCloth::addCollisionCapsule: index out of range");
    m_Capsules.push_back({first, second});
}

void KitCloth::wakeUp()
{
    m_Sleeping = false;
    m_QuietTime = 0;
}

KitClothBounds KitCloth::getWorldBounds(float inflation) const
{
    if (m_Particles.empty())
        return {m_Pose.p, m_Pose.p};
    KitVec3 low = Transform(m_Pose, m_Particles[0].pos);
    KitVec3 high = low;
    for (const KitClothParticle& particle : m_Particles)
    {
        const KitVec3 p = Transform(m_Pose, particle.pos);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const KitVec3 centre = Mul(Add(low, high), 0.5f);
    const KitVec3 extents = Mul(Sub(high, low), 0.5f * inflation);
    return {Sub(centre, extents), Add(centre, extents)};
}

void KitCloth::moveFrame(float inertia)
{
    if (SamePose(m_Pose, m_TargetPose))
        return;
    // Free particles keep the inertia scale's share of their place in the world as the frame
    // moves; fixed ones ride with it.
    for (std::size_t i = 0; i < m_Particles.size(); ++i)
    {
        if (m_Particles[i].invWeight == 0)
            continue;
        KitVec3& p = m_Particles[i].pos;
        const KitVec3 stayed = InverseTransform(m_TargetPose, Transform(m_Pose, p));
        const KitVec3 stayedBefore = InverseTransform(m_TargetPose, Transform(m_Pose, m_Previous[i]));
        p = Add(p, Mul(Sub(stayed, p), inertia));
        m_Previous[i] = Add(m_Previous[i], Mul(Sub(stayedBefore, m_Previous[i]), inertia));
    }
    m_Pose = m_TargetPose;
}

float KitCloth::solverWeight(std::size_t particle) const
{
    const float invWeight = m_Particles[particle].invWeight;
    return m_Touching[particle] ? invWeight / (1 + m_CollisionMassScale) : invWeight;
}

void KitCloth::solveStretch(const std::vector<KitClothStretch>& phase, float stiffness)
{
    if (stiffness <= 0)
        return;
    for (const KitClothStretch& c : phase)
    {
        KitClothParticle& a = m_Particles[c.first];
        KitClothParticle& b = m_Particles[c.second];
        const float wa = solverWeight(c.first), wb = solverWeight(c.second);
        const float w = wa + wb;
        if (w <= 0)
            continue;
        const KitVec3 d = Sub(b.pos, a.pos);
        const float length = Length(d);
        if (length <= 0)
            continue;
        const KitVec3 correction = Mul(d, stiffness * (length - c.restLength) / (length * w));
        a.pos = Add(a.pos, Mul(correction, wa));
        b.pos = Sub(b.pos, Mul(correction, wb));
    }
}

void KitCloth::solveTethers()
{
    if (m_TetherStiffness <= 0)
        return;
    for (const KitClothTether& tether : m_Fabric->getTethers())
    {
        KitClothParticle& particle = m_Particles[tether.particle];
        const KitVec3 anchor = m_Particles[tether.anchor].pos;
        const KitVec3 d = Sub(particle.pos, anchor);
        const float length = Length(d);
        const float limit = tether.length * m_TetherStretchLimit;
        if (particle.invWeight == 0 || length <= limit || length <= 0)
            continue;
        particle.pos = Sub(particle.pos, Mul(d, m_TetherStiffness * (length - limit) / length));
    }
}

void KitCloth::solveMotionAndSeparation()
{
    for (std::size_t i = 0; i < m_Motion.size(); ++i)
    {
        KitClothParticle& particle = m_Particles[i];
        const KitClothSphere& sphere = m_Motion[i];
        const KitVec3 d = Sub(particle.pos, sphere.pos);
        const float length = Length(d);
        const float radius = std::max(sphere.radius, 0.0f);
        // Fixed particles too: their constraint is how they follow the skinned mesh.
        if (length <= radius)
            continue;
        particle.pos = radius <= 0 || length <= 0 ? sphere.pos
                                                  : Add(sphere.pos, Mul(d, radius / length));
    }
    for (std::size_t i = 0; i < m_Separation.size(); ++i)
    {
        KitClothParticle& particle = m_Particles[i];
        const KitClothSphere& sphere = m_Separation[i];
        const KitVec3 d = Sub(particle.pos, sphere.pos);
        const float length = Length(d);
        if (particle.invWeight == 0 || length >= sphere.radius || length <= 0)
            continue;
        particle.pos = Add(sphere.pos, Mul(d, sphere.radius / length));
    }
}

bool KitCloth::collidePoint(KitVec3& point, KitVec3& push) const
{
    bool touched = false;
    push = {0, 0, 0};
    const auto pushOut = [&](const KitVec3& centre, float radius)
    {
        const KitVec3 d = Sub(point, centre);
        const float length = Length(d);
        if (length >= radius || length <= 0)
            return;
        const KitVec3 out = Mul(d, (radius - length) / length);
        point = Add(point, out);
        push = Add(push, out);
        touched = true;
    };
    for (const KitClothSphere& sphere : m_Spheres)
        pushOut(sphere.pos, sphere.radius);
    for (const auto& [first, second] : m_Capsules)
    {
        const KitClothSphere nearest = CapsuleSphereNearest(m_Spheres[first], m_Spheres[second], point);
        pushOut(nearest.pos, nearest.radius);
    }
    return touched;
}

// The first point where the path from `from` to `to` enters a collision sphere or capsule it
// started outside of; `to` moves there. A path that ends inside is left to the push-out.
bool KitCloth::sweepPoint(const KitVec3& from, KitVec3& to) const
{
    const KitVec3 path = Sub(to, from);
    const float a = Dot(path, path);
    if (a <= 0)
        return false;
    float first = 1;
    const auto enter = [&](const KitVec3& centre, float radius)
    {
        const KitVec3 m = Sub(from, centre);
        const float b = Dot(m, path), c = Dot(m, m) - radius * radius;
        const float discriminant = b * b - a * c;
        if (c <= 0 || b >= 0 || discriminant < 0)
            return;
        const float t = (-b - std::sqrt(discriminant)) / a;
        if (t >= 0 && t < first && Length(Sub(to, centre)) >= radius)
            first = t;
    };
    for (const KitClothSphere& sphere : m_Spheres)
        enter(sphere.pos, sphere.radius);
    for (const auto& [firstSphere, secondSphere] : m_Capsules)
    {
        const KitClothSphere nearest = CapsuleSphereNearest(m_Spheres[firstSphere], m_Spheres[secondSphere],
                                                            Add(from, Mul(path, 0.5f)));
        enter(nearest.pos, nearest.radius);
    }
    if (first >= 1)
        return false;
    to = Add(from, Mul(path, first));
    return true;
}

void KitCloth::collide(float friction)
{
    std::fill(m_Touching.begin(), m_Touching.end(), 0);
    if (m_Spheres.empty())
        return;
    for (std::size_t i = 0; i < m_Particles.size(); ++i)
    {
        KitClothParticle& particle = m_Particles[i];
        if (particle.invWeight == 0)
            continue;
        if (m_SweptContact && sweepPoint(m_Previous[i], particle.pos))
        {
            // Stopped on the surface it met: the rest of the substep's motion is lost.
            m_Previous[i] = particle.pos;
            m_Touching[i] = 1;
            continue;
        }
        KitVec3 push;
        if (!collidePoint(particle.pos, push))
            continue;
        m_Touching[i] = 1;
        // Friction takes away part of the motion along the surface.
        const float pushLength = Length(push);
        const KitVec3 normal = Mul(push, 1.0f / pushLength);
        const KitVec3 motion = Sub(particle.pos, m_Previous[i]);
        const KitVec3 tangential = Sub(motion, Mul(normal, Dot(motion, normal)));
        m_Previous[i] = Add(m_Previous[i], Mul(tangential, friction));
    }
    for (const KitClothVirtualParticle& virtualParticle : m_Virtual)
    {
        const KitVec3& w = m_VirtualWeights[virtualParticle.weight];
        const float weights[3] = {w.x, w.y, w.z};
        KitVec3 point{0, 0, 0};
        float sum2 = 0;
        for (int k = 0; k < 3; ++k)
        {
            point = Add(point, Mul(m_Particles[virtualParticle.particles[k]].pos, weights[k]));
            sum2 += weights[k] * weights[k];
        }
        KitVec3 push;
        if (sum2 <= 0 || !collidePoint(point, push))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            KitClothParticle& particle = m_Particles[virtualParticle.particles[k]];
            if (particle.invWeight > 0)
                particle.pos = Add(particle.pos, Mul(push, weights[k] / sum2));
        }
    }
}

void KitCloth::substep(float h, const KitVec3& acceleration)
{
    const KitVec3 keep{std::pow(1 - m_Damping.x, h * kDampingReferenceRate),
                       std::pow(1 - m_Damping.y, h * kDampingReferenceRate),
                       std::pow(1 - m_Damping.z, h * kDampingReferenceRate)};
    const KitVec3 step = Mul(acceleration, h * h);
    for (std::size_t i = 0; i < m_Particles.size(); ++i)
    {
        KitClothParticle& particle = m_Particles[i];
        if (particle.invWeight == 0)
        {
            m_Previous[i] = particle.pos;
            continue;
        }
        const KitVec3 v = Sub(particle.pos, m_Previous[i]);
        m_Previous[i] = particle.pos;
        particle.pos = Add(particle.pos, Add({v.x * keep.x, v.y * keep.y, v.z * keep.z}, step));
    }
    solveStretch(m_Fabric->getPhase(KitClothPhaseType::Vertical), m_Stiffness[0]);
    solveStretch(m_Fabric->getPhase(KitClothPhaseType::Horizontal), m_Stiffness[1]);
    solveStretch(m_Fabric->getPhase(KitClothPhaseType::Bending), m_Stiffness[2]);
    solveTethers();
    solveMotionAndSeparation();
    collide(m_Friction);
    updateSleep(h);
}

void KitCloth::updateSleep(float h)
{
    float fastest = 0;
    for (std::size_t i = 0; i < m_Particles.size(); ++i)
        fastest = std::max(fastest, Length(Sub(m_Particles[i].pos, m_Previous[i])) / h);
    m_QuietTime = fastest < m_SleepVelocity ? m_QuietTime + h : 0;
    if (m_QuietTime >= kSleepAfterQuietSeconds)
        m_Sleeping = true;
}

void KitCloth::simulate(float dt, const KitVec3& gravity)
{
    if (m_Sleeping || m_Particles.empty())
        return;
    moveFrame(m_InertiaScale);
    const int substeps = std::clamp(static_cast<int>(std::ceil(m_SolverFrequency * dt)), 1,
                                    kMaxSubsteps);
    const float h = dt / substeps;
    const KitVec3 worldAcceleration =
        Add(m_GravityDisabled ? KitVec3{0, 0, 0} : gravity, m_ExternalAcceleration);
    const KitVec3 local = Rotate(Conjugate(m_Pose.q), worldAcceleration);
    for (int i = 0; i < substeps && !m_Sleeping; ++i)
        substep(h, local);
}

KitClothScene::~KitClothScene()
{
    for (KitCloth* cloth : m_Cloths)
        cloth->setSceneInternal(nullptr);
}

void KitClothScene::setGravity(const KitVec3& gravity)
{
    if (!KitIsFinite(gravity))
        return VELTA_KIT_INVALID_PARAMETER("PxScene::setGravity: gravity is not valid");
    m_Gravity = gravity;
}

void KitClothScene::addCloth(KitCloth& cloth)
{
    if (cloth.getScene() == this)
        return;
    if (cloth.getScene())
        cloth.getScene()->removeCloth(cloth);
    m_Cloths.push_back(&cloth);
    cloth.setSceneInternal(this);
}

void KitClothScene::removeCloth(KitCloth& cloth)
{
    m_Cloths.erase(std::remove(m_Cloths.begin(), m_Cloths.end(), &cloth), m_Cloths.end());
    if (cloth.getScene() == this)
        cloth.setSceneInternal(nullptr);
}

void KitClothScene::simulate(float dt)
{
    if (!KitIsFinite(dt) || dt <= 0)
        return VELTA_KIT_INVALID_PARAMETER("PxScene::simulate: time step is not valid");
    for (KitCloth* cloth : m_Cloths)
        cloth->simulate(dt, m_Gravity);
}
} // namespace Velta::Kit
