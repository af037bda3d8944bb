#pragma once

#include "Platform/PhysicsKit/KitClothFabric.h"
#include "Platform/PhysicsKit/KitMath.h"

#include <cstdint>
#include <vector>

namespace Velta::Kit
{
class KitClothScene;

// A sphere of the cloth's frame: a collision sphere, or a motion or separation constraint.
struct KitClothSphere
{
    KitVec3 pos;
    float radius = 0;
};

// A point inside a triangle that collides for its three particles.
struct KitClothVirtualParticle
{
    std::uint32_t particles[3] = {};
    std::uint32_t weight = 0;
};

struct KitClothBounds
{
    KitVec3 minimum, maximum;
};

// A cloth: particles over a fabric, integrated by a position-based solver of the kit's own at
// the solver frequency. Particles live in the frame of the cloth's pose; the target pose moves
// the frame, and the inertia scale says how much of that motion the particles feel. Motion
// constraints keep particles within a sphere, separation constraints out of one; the cloth
// collides only with its own spheres and the tapered capsules between pairs of them.
class KitCloth
{
public:
    // The fabric's particle count must match; the cloth holds a reference to the fabric.
    KitCloth(const KitTransform& pose, KitClothFabric& fabric,
             const std::vector<KitClothParticle>& particles);
    ~KitCloth();
    KitCloth(const KitCloth&) = delete;
    KitCloth& operator=(const KitCloth&) = delete;
    // Leaves its scene and frees the cloth.
    void release();

    KitClothFabric& getFabric() const { return *m_Fabric; }
    KitClothScene* getScene() const { return m_Scene; }
    std::uint32_t getNbParticles() const { return std::uint32_t(m_Particles.size()); }
    // The current particles; a locked read of the kit is a plain copy here.
    const std::vector<KitClothParticle>& getParticles() const { return m_Particles; }
    // Current and previous positions (previous defaults to current). Refused for a wrong count
    // or non-finite values.
    void setParticles(const std::vector<KitClothParticle>& current,
                      const std::vector<KitClothParticle>* previous = nullptr);

    float getStretchStiffness(KitClothPhaseType type) const;
    void setStretchStiffness(KitClothPhaseType type, float stiffness);
    void setTetherConfig(float stiffness, float stretchLimit);
    float getTetherStiffness() const { return m_TetherStiffness; }
    void setGravityDisabled(bool disabled) { m_GravityDisabled = disabled; }
    bool getGravityDisabled() const { return m_GravityDisabled; }
    void setDampingCoefficient(const KitVec3& damping);
    void setInertiaScale(float scale);
    void setFrictionCoefficient(float friction);
    float getFrictionCoefficient() const { return m_Friction; }
    // Particles that touched a collider count 1 + scale times their mass in the next
    // substep's stretch solve, so that their neighbours pull them off the collider less.
    void setCollisionMassScale(float scale);
    // With swept contacts a particle's path over a substep is tested against the colliders,
    // so that a fast particle stops where it meets one instead of passing through.
    void setSweptContact(bool swept) { m_SweptContact = swept; }
    bool getSweptContact() const { return m_SweptContact; }
    // Triangle points that collide too; weights are barycentric triples.
    void setVirtualParticles(const std::vector<KitClothVirtualParticle>& particles,
                             const std::vector<KitVec3>& weights);
    std::uint32_t getNbVirtualParticles() const { return std::uint32_t(m_Virtual.size()); }
    void setSolverFrequency(float frequency);
    float getSolverFrequency() const { return m_SolverFrequency; }
    void setSleepLinearVelocity(float threshold);
    void setExternalAcceleration(const KitVec3& acceleration);

    const KitTransform& getGlobalPose() const { return m_Pose; }
    // Moves the frame at once, the particles with it.
    void setGlobalPose(const KitTransform& pose);
    // Where the frame is to be at the end of the next step.
    void setTargetPose(const KitTransform& pose);
    // Forgets the frame's motion: the next step starts from the particles at rest.
    void clearInterpolation();

    // One sphere per particle, or none (an empty array) to remove them.
    void setMotionConstraints(const std::vector<KitClothSphere>& constraints);
    const std::vector<KitClothSphere>& getMotionConstraints() const { return m_Motion; }
    void setSeparationConstraints(const std::vector<KitClothSphere>& constraints);
    const std::vector<KitClothSphere>& getSeparationConstraints() const { return m_Separation; }
    // At most 32 spheres; capsules join two of them.
    void setCollisionSpheres(const std::vector<KitClothSphere>& spheres);
    const std::vector<KitClothSphere>& getCollisionSpheres() const { return m_Spheres; }
    void addCollisionCapsule(std::uint32_t first, std::uint32_t second);
    std::uint32_t getNbCollisionCapsules() const { return std::uint32_t(m_Capsules.size()); }

    bool isSleeping() const { return m_Sleeping; }
    void putToSleep() { m_Sleeping = true; }
    void wakeUp();
    KitClothBounds getWorldBounds(float inflation) const;

    // One step of dt seconds: the scene's gravity in world terms.
    void simulate(float dt, const KitVec3& gravity);
    void setSceneInternal(KitClothScene* scene) { m_Scene = scene; }

    void* userData = nullptr;
    static constexpr std::uint32_t kMaxCollisionSpheres = 32;

private:
    void moveFrame(float inertia);
    void substep(float h, const KitVec3& acceleration);
    void solveStretch(const std::vector<KitClothStretch>& phase, float stiffness);
    void solveTethers();
    void solveMotionAndSeparation();
    void collide(float friction);
    bool collidePoint(KitVec3& point, KitVec3& push) const;
    bool sweepPoint(const KitVec3& from, KitVec3& to) const;
    float solverWeight(std::size_t particle) const;
    void updateSleep(float h);

    KitClothFabric* m_Fabric;
    KitClothScene* m_Scene = nullptr;
    KitTransform m_Pose;
    KitTransform m_TargetPose;
    std::vector<KitClothParticle> m_Particles;
    std::vector<KitVec3> m_Previous;
    // Per particle: 1 when it touched a collider in the last substep.
    std::vector<std::uint8_t> m_Touching;
    float m_Stiffness[3] = {1, 1, 1};
    float m_TetherStiffness = 1;
    float m_TetherStretchLimit = 1;
    bool m_GravityDisabled = false;
    KitVec3 m_Damping{0, 0, 0};
    float m_InertiaScale = 1;
    float m_Friction = 0;
    float m_CollisionMassScale = 0;
    bool m_SweptContact = false;
    std::vector<KitClothVirtualParticle> m_Virtual;
    std::vector<KitVec3> m_VirtualWeights;
    float m_SolverFrequency = 60;
    float m_SleepVelocity = 0;
    float m_QuietTime = 0;
    KitVec3 m_ExternalAcceleration{0, 0, 0};
    std::vector<KitClothSphere> m_Motion;
    std::vector<KitClothSphere> m_Separation;
    std::vector<KitClothSphere> m_Spheres;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_Capsules;
    bool m_Sleeping = false;
};

// The cloths' own scene: they simulate together, apart from the rigid-body world.
class KitClothScene
{
public:
    KitClothScene() = default;
    ~KitClothScene();
    KitClothScene(const KitClothScene&) = delete;
    KitClothScene& operator=(const KitClothScene&) = delete;
    void release() { delete this; }

    void setGravity(const KitVec3& gravity);
    const KitVec3& getGravity() const { return m_Gravity; }
    void addCloth(KitCloth& cloth);
    void removeCloth(KitCloth& cloth);
    std::uint32_t getNbCloths() const { return std::uint32_t(m_Cloths.size()); }
    const std::vector<KitCloth*>& getCloths() const { return m_Cloths; }
    // Steps every awake cloth; a dt that is not positive and finite is refused.
    void simulate(float dt);

private:
    KitVec3 m_Gravity{0, -9.81f, 0};
    std::vector<KitCloth*> m_Cloths;
};
} // namespace Velta::Kit
