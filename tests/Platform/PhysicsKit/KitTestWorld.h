#pragma once

#include "Platform/PhysicsKit/KitFoundation.h"
#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Velta::Kit::Test
{
struct RecordingErrors final : KitErrorCallback
{
    void reportError(int code, const char* message, const char*, int) override
    {
        codes.push_back(code);
        messages.emplace_back(message);
    }
    std::vector<int> codes;
    std::vector<std::string> messages;
};

struct AlignedAllocator final : KitAllocatorCallback
{
    void* allocate(unsigned long size, const char*, const char*, int) override
    {
        return std::aligned_alloc(16, (size + 15) & ~15ul);
    }
    void deallocate(void* pointer) override { std::free(pointer); }
};

// A foundation, a scene with earth gravity and a default material; actors and shapes made
// through it are released with it.
class KitTestWorld
{
public:
    KitTestWorld()
    {
        foundation = KitCreateFoundation(kKitVersion, allocator, errors);
        KitSceneDesc desc;
        desc.gravity = {0, -9.81f, 0};
        scene = new KitScene(desc);
        material = new KitMaterial;
        material->setStaticFriction(0.6f);
        material->setDynamicFriction(0.6f);
    }
    ~KitTestWorld()
    {
        scene->release();
        for (KitRigidActor* actor : actors)
            actor->release();
        for (KitShape* shape : shapes)
            delete shape;
        material->release();
        foundation->release();
    }

    KitShape& Shape(const KitGeometry& geometry,
                    int flags = kKitShapeSimulation | kKitShapeSceneQuery)
    {
        shapes.push_back(new KitShape(geometry, *material, flags));
        return *shapes.back();
    }
    KitRigidStatic& Static(const KitGeometry& geometry, KitVec3 position)
    {
        auto* actor = new KitRigidStatic({{}, position});
        actor->attachShape(Shape(geometry));
        scene->addActor(*actor);
        actors.push_back(actor);
        return *actor;
    }
    KitRigidDynamic& Dynamic(const KitGeometry& geometry, KitVec3 position, float mass = 1)
    {
        auto* actor = new KitRigidDynamic({{}, position});
        actor->attachShape(Shape(geometry));
        actor->updateMassAndInertia(mass);
        scene->addActor(*actor);
        actors.push_back(actor);
        return *actor;
    }
    void Step(int count = 1, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(dt);
            scene->fetchResults(true);
        }
    }

    RecordingErrors errors;
    AlignedAllocator allocator;
    KitFoundation* foundation = nullptr;
    KitScene* scene = nullptr;
    KitMaterial* material = nullptr;
    std::vector<KitRigidActor*> actors;
    std::vector<KitShape*> shapes;
};
} // namespace Velta::Kit::Test
