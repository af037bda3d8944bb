#include "Platform/PhysicsKit/KitCloth.h"

#include "Platform/PhysicsKit/KitClothMath.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "tests/Platform/PhysicsKit/KitTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Velta::Kit;
using namespace Velta::Kit::ClothMath;
using Velta::Kit::Test::KitTestWorld;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A horizontal square of side 1 m in the x-z plane at y = 0, n particles a side; the listed
// particles are fixed.
struct ClothSquare
{
    explicit ClothSquare(int n, std::vector<std::uint32_t> fixed = {}) : side(n)
    {
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
                particles.push_back(
                    {{column / float(n - 1) - 0.5f, 0, row / float(n - 1) - 0.5f}, 1});
        for (std::uint32_t index : fixed)
            particles[index].invWeight = 0;
        for (int row = 0; row + 1 < n; ++row)
            for (int column = 0; column + 1 < n; ++column)
            {
                const auto i = std::uint16_t(row * n + column);
                const auto right = std::uint16_t(i + 1), below = std::uint16_t(i + n);
                triangles.insert(triangles.end(),
                                 {i, below, right, right, below, std::uint16_t(below + 1)});
            }
    }
    std::uint32_t Corner(int row, int column) const { return std::uint32_t(row * side + column); }

    int side;
    std::vector<KitClothParticle> particles;
    std::vector<std::uint16_t> triangles;
};

class KitClothTest : public testing::Test
{
protected:
    KitCloth& Make(const ClothSquare& square, const KitTransform& pose = {})
    {
        KitClothFabric* fabric =
            KitClothFabric::create(square.particles, square.triangles, {0, -1, 0}, true);
        EXPECT_NE(fabric, nullptr);
        auto* cloth = new KitCloth(pose, *fabric, square.particles);
        fabric->release();
        cloth->setSolverFrequency(120);
        scene->addCloth(*cloth);
        return *cloth;
    }
    void Run(float seconds, const std::function<void()>& eachStep = {})
    {
        for (int step = 0; step < int(seconds * 60); ++step)
        {
            scene->simulate(1.0f / 60);
            if (eachStep)
                eachStep();
        }
    }
    void TearDown() override
    {
        while (scene->getNbCloths() != 0)
            scene->getCloths().front()->release();
        scene->release();
    }

    KitTestWorld world;
    KitClothScene* scene = new KitClothScene;
};
} // namespace

// Pinned at the two corners of one edge, the square sags under gravity, its far edge hanging
// below the pins, without stretching past its tethers; it settles and falls asleep.
TEST_F(KitClothTest, ASquarePinnedAtTwoCornersSagsAndSettles)
{
    const int n = 11;
    ClothSquare square(n, {0, std::uint32_t(n - 1)});
    KitCloth& cloth = Make(square);
    cloth.setDampingCoefficient({0.2f, 0.2f, 0.2f});
    cloth.setSleepLinearVelocity(0.05f);
    EXPECT_FALSE(cloth.getFabric().getTethers().empty());
    float longestTether = 0;
    Run(15, [&]
        {
            for (const KitClothTether& tether : cloth.getFabric().getTethers())
                longestTether = std::max(
                    longestTether, Length(Sub(cloth.getParticles()[tether.particle].pos,
                                              cloth.getParticles()[tether.anchor].pos)) /
                                       tether.length);
        });
    const auto& particles = cloth.getParticles();
    EXPECT_FLOAT_EQ(particles[0].pos.x, -0.5f);
    EXPECT_FLOAT_EQ(particles[0].pos.y, 0.0f);
    // The far edge hangs about a metre below the pinned edge.
    const float farEdge = particles[square.Corner(n - 1, n / 2)].pos.y;
    EXPECT_LT(farEdge, -0.85f);
    EXPECT_GT(farEdge, -1.15f);
    EXPECT_LE(longestTether, 1.0f + 1e-3f);
    EXPECT_TRUE(cloth.isSleeping());
    EXPECT_TRUE(world.errors.codes.empty());
}

// A free square dropped on a collision sphere drapes over it: no particle ends inside.
TEST_F(KitClothTest, ClothDrapesOverItsCollisionSphereAndCapsule)
{
    ClothSquare square(15);
    KitCloth& cloth = Make(square, {{0, 0, 0, 1}, {0, 1, 0}});
    cloth.setVirtualParticles({{{0, 1, 15}, 0}}, {{1 / 3.0f, 1 / 3.0f, 1 / 3.0f}});
    cloth.setCollisionSpheres({{{0, -1, 0}, 0.4f}, {{-1, -1.6f, 0}, 0.1f}, {{1, -1.6f, 0}, 0.2f}});
    cloth.addCollisionCapsule(1, 2);
    cloth.setFrictionCoefficient(0.5f);
    Run(3);
    float closestToSphere = INFINITY;
    for (const KitClothParticle& particle : cloth.getParticles())
        closestToSphere = std::min(closestToSphere, Length(Sub(particle.pos, {0, -1, 0})));
    EXPECT_GE(closestToSphere, 0.4f - 1e-3f);
    EXPECT_LT(closestToSphere, 0.45f) << "the middle of the cloth lies on the sphere";
    // The capsule below catches the hanging sides: nothing passes through its axis.
    for (const KitClothParticle& particle : cloth.getParticles())
        if (std::fabs(particle.pos.x) < 0.9f && std::fabs(particle.pos.z) < 0.05f)
            EXPECT_FALSE(particle.pos.y < -1.6f && particle.pos.y > -1.65f);
}

// Motion constraints hold particles within their spheres (radius 0 at the centre); separation
// constraints keep them out of theirs.
TEST_F(KitClothTest, MotionAndSeparationConstraintsBoundTheParticles)
{
    ClothSquare square(3);
    KitCloth& cloth = Make(square);
    std::vector<KitClothSphere> motion(9, {{0, 0, 0}, 1e30f});
    motion[4] = {{0, 0, 0}, 0};
    motion[8] = {square.particles[8].pos, 0.1f};
    cloth.setMotionConstraints(motion);
    std::vector<KitClothSphere> separation(9, {{0, 0, 0}, 0});
    separation[0] = {{-0.5f, -0.3f, -0.5f}, 0.35f};
    cloth.setSeparationConstraints(separation);
    Run(1);
    const auto& particles = cloth.getParticles();
    EXPECT_LT(Length(particles[4].pos), 1e-5f);
    EXPECT_LE(Length(Sub(particles[8].pos, square.particles[8].pos)), 0.1f + 1e-4f);
    EXPECT_GE(Length(Sub(particles[0].pos, {-0.5f, -0.3f, -0.5f})), 0.35f - 1e-4f);
    cloth.setMotionConstraints({});
    EXPECT_TRUE(cloth.getMotionConstraints().empty());
}

// A moving frame carries fixed particles; free ones keep their place in the world by the inertia
// scale.
TEST_F(KitClothTest, TheInertiaScaleSaysHowMuchFreeParticlesFeelTheFrameMove)
{
    for (float inertia : {0.0f, 1.0f})
    {
        SCOPED_TRACE(inertia);
        ClothSquare square(2, {0});
        KitCloth& cloth = Make(square);
        cloth.setGravityDisabled(true);
        cloth.setTetherConfig(0, 1);
        cloth.setStretchStiffness(KitClothPhaseType::Vertical, 0);
        cloth.setStretchStiffness(KitClothPhaseType::Horizontal, 0);
        cloth.setStretchStiffness(KitClothPhaseType::Bending, 0);
        cloth.setInertiaScale(inertia);
        cloth.setTargetPose({{0, 0, 0, 1}, {1, 0, 0}});
        scene->simulate(1.0f / 60);
        const KitVec3 free = Transform(cloth.getGlobalPose(), cloth.getParticles()[3].pos);
        const KitVec3 fixed = Transform(cloth.getGlobalPose(), cloth.getParticles()[0].pos);
        EXPECT_NEAR(fixed.x, 0.5f, 1e-5f);
        EXPECT_NEAR(free.x, inertia == 0 ? 1.5f : 0.5f, 1e-4f);
        cloth.release();
    }
}

// Bad values never reach the solver: each is refused with the kit's invalid-parameter error and
// the cloth keeps what it had.
// A square thrown down at 60 m/s over a thin sphere: each substep moves a particle 0.5 m, past
// the whole sphere. With swept contacts the particle above it stops on its top; without them it
// passes through.
TEST_F(KitClothTest, SweptContactsStopFastParticlesAtThinColliders)
{
    for (const bool swept : {true, false})
    {
        SCOPED_TRACE(swept ? "swept" : "discrete");
        ClothSquare square(3);
        KitCloth& cloth = Make(square);
        cloth.setGravityDisabled(true);
        cloth.setCollisionSpheres({{{0, -0.75f, 0}, 0.05f}});
        cloth.setSweptContact(swept);
        std::vector<KitClothParticle> before = square.particles;
        for (KitClothParticle& particle : before)
            particle.pos.y += 0.5f;
        cloth.setParticles(square.particles, &before);
        scene->simulate(1.0f / 60);
        const float middle = cloth.getParticles()[square.Corner(1, 1)].pos.y;
        if (swept)
            EXPECT_NEAR(middle, -0.7f, 1e-3f);
        else
            EXPECT_LT(middle, -0.8f);
        cloth.release();
    }
}

// A square lying with one corner on a wide collision sphere finds the contact in one substep;
// stretched to twice its size and held still, the next substep weighs the touching corner
// 1 + scale times, so that the stretch pulls it along the sphere less.
TEST_F(KitClothTest, CollisionMassScaleMakesTouchingParticlesYieldLess)
{
    float moved[2] = {0, 0};
    for (int run = 0; run < 2; ++run)
    {
        ClothSquare square(2);
        KitCloth& cloth = Make(square);
        cloth.setSolverFrequency(60);
        const KitVec3 corner = square.particles[0].pos;
        cloth.setCollisionSpheres({{Add(corner, {0, -2, 0}), 2}});
        cloth.setCollisionMassScale(run == 0 ? 0.0f : 9.0f);
        scene->simulate(1.0f / 60);
        std::vector<KitClothParticle> stretched = square.particles;
        for (KitClothParticle& particle : stretched)
            particle.pos = {particle.pos.x * 2 + 0.5f, 0, particle.pos.z * 2 + 0.5f};
        cloth.setParticles(stretched);
        scene->simulate(1.0f / 60);
        moved[run] = Length(Sub(cloth.getParticles()[0].pos, stretched[0].pos));
        cloth.release();
    }
    EXPECT_GT(moved[0], 0.1f);
    EXPECT_LT(moved[1], 0.5f * moved[0]);
}

TEST_F(KitClothTest, InvalidParametersAreRefusedAndChangeNothing)
{
    ClothSquare square(3);
    KitCloth& cloth = Make(square);
    const std::vector<KitClothParticle> before = cloth.getParticles();
    std::vector<KitClothParticle> bad = before;
    bad[2].pos.y = kNaN;
    const struct
    {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"particles", [&] { cloth.setParticles(bad); }},
        {"particle count", [&] { cloth.setParticles({before[0]}); }},
        {"pose", [&] { cloth.setTargetPose({{0, 0, 0, 2}, {0, 0, 0}}); }},
        {"global pose", [&] { cloth.setGlobalPose({{0, 0, 0, 1}, {kNaN, 0, 0}}); }},
        {"acceleration", [&] { cloth.setExternalAcceleration({0, kNaN, 0}); }},
        {"motion count", [&] { cloth.setMotionConstraints({{{0, 0, 0}, 1}}); }},
        {"separation", [&] { cloth.setSeparationConstraints(std::vector<KitClothSphere>(9, {{kNaN, 0, 0}, 1})); }},
        {"sphere count", [&] { cloth.setCollisionSpheres(std::vector<KitClothSphere>(33)); }},
        {"capsule", [&] { cloth.addCollisionCapsule(0, 1); }},
        {"virtual particle", [&] { cloth.setVirtualParticles({{{0, 1, 99}, 0}}, {{1, 0, 0}}); }},
        {"solver frequency", [&] { cloth.setSolverFrequency(0); }},
        {"time step", [&] { scene->simulate(kNaN); }},
        {"gravity", [&] { scene->setGravity({kNaN, 0, 0}); }},
    };
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.name);
        world.errors.codes.clear();
        c.call();
        ASSERT_EQ(world.errors.codes.size(), 1u);
        EXPECT_EQ(world.errors.codes[0], kKitInvalidParameter);
    }
    EXPECT_EQ(cloth.getParticles()[2].pos.y, before[2].pos.y);
    EXPECT_EQ(cloth.getNbCollisionCapsules(), 0u);
    EXPECT_EQ(cloth.getSolverFrequency(), 120.0f);
    EXPECT_FLOAT_EQ(scene->getGravity().y, -9.81f);
}

TEST_F(KitClothTest, FabricsRefuseMeshesTheyCannotUse)
{
    ClothSquare square(2);
    const struct
    {
        const char* name;
        std::vector<std::uint16_t> triangles;
        KitVec3 gravity;
    } cases[] = {
        {"no triangles", {}, {0, -1, 0}},
        {"index past the last particle", {0, 1, 4}, {0, -1, 0}},
        {"zero gravity", {0, 1, 2}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.errors.codes.clear();
        EXPECT_EQ(KitClothFabric::create(square.particles, c.triangles, c.gravity, true), nullptr);
        EXPECT_EQ(world.errors.codes.size(), 1u);
    }
    // The square's phases: its five edges split by gravity (the two along it hold the cloth up;
    // the 45-degree diagonal may go either way), and one bending pair across the diagonal.
    KitClothFabric* fabric = KitClothFabric::create(square.particles, square.triangles, {0, 0, -1}, false);
    ASSERT_NE(fabric, nullptr);
    const std::size_t vertical = fabric->getPhase(KitClothPhaseType::Vertical).size();
    EXPECT_GE(vertical, 2u);
    EXPECT_EQ(vertical + fabric->getPhase(KitClothPhaseType::Horizontal).size(), 5u);
    EXPECT_EQ(fabric->getPhase(KitClothPhaseType::Bending).size(), 1u);
    EXPECT_TRUE(fabric->getTethers().empty());
    fabric->release();
}
