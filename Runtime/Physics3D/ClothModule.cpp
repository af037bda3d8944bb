#include "Runtime/Physics3D/ClothModule.h"

#include "Platform/PhysicsKit/KitCloth.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/Cloth.h"
#include "Runtime/Physics3D/PhysicsManager.h"

#include <vector>

namespace
{
ClothModule* g_ClothModule = nullptr;
// The weight of the new frame's delta time in the smoothed step.
constexpr float kNewDeltaWeight = 0.7f;
} // namespace

ClothModule::~ClothModule()
{
    ReleaseClothScene();
}

Velta::Kit::KitClothScene& ClothModule::GetClothScene()
{
    if (!m_Scene)
    {
        m_Scene = new Velta::Kit::KitClothScene;
        if (const PhysicsManager* manager = GetPhysicsManagerInstance())
        {
            const Vector3f& g = manager->GetGravity();
            m_Scene->setGravity({g.x, g.y, g.z});
        }
    }
    return *m_Scene;
}

void ClothModule::SetGravity(const Vector3f& gravity)
{
    if (m_Scene)
        m_Scene->setGravity({gravity.x, gravity.y, gravity.z});
}

void ClothModule::SkinningDone(Velta::Cloth& cloth, float* vertices, float* normals, float*,
                               int stride, bool readBackNow)
{
    cloth.SetSkinnedConstraints(vertices, normals, stride);
    if (readBackNow)
        cloth.ReadBackParticles();
}

// No skinned meshes carry cloth in this build, so a frame has no cloth uploads to wait for.
void ClothModule::FinishClothStep() {}

void ClothModule::UpdateColliders(Velta::Cloth& cloth)
{
    cloth.UpdateCollisionSpheres();
}

void ClothModule::ForgetClothScene()
{
    m_Scene = nullptr;
}

void ClothModule::ReleaseClothScene()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Scene)
        m_Scene->release();
    m_Scene = nullptr;
}

void ClothModule::SimulateClothScene(float deltaTime)
{
    m_SmoothedDeltaTime = m_SmoothedDeltaTime == 0
                              ? deltaTime
                              : kNewDeltaWeight * deltaTime +
                                    (1 - kNewDeltaWeight) * m_SmoothedDeltaTime;
    if (!m_Scene)
        return;
    if (m_Scene->getNbCloths() == 0)
        return ReleaseClothScene();
    if (deltaTime > 0)
        m_Scene->simulate(m_SmoothedDeltaTime);
    const std::vector<Velta::Kit::KitCloth*> cloths = m_Scene->getCloths();
    for (Velta::Kit::KitCloth* cloth : cloths)
        if (auto* component = static_cast<Velta::Cloth*>(cloth->userData))
            component->ReadBackParticles();
}

ClothModule* GetClothModule()
{
    return g_ClothModule;
}

void InitializeClothModuleInterface()
{
    if (g_ClothModule)
        return;
    g_ClothModule = new ClothModule;
    SetIClothInterface(g_ClothModule);
}

void CleanupClothModuleInterface()
{
    SetIClothInterface(nullptr);
    delete g_ClothModule;
    g_ClothModule = nullptr;
}
