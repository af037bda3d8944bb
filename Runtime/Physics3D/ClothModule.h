#pragma once

#include "Runtime/Physics3D/ICloth.h"

#include <mutex>

namespace Velta::Kit
{
class KitClothScene;
}

// The cloth module: the one kit scene every cloth lives in, apart from the rigid bodies.
class ClothModule final : public ICloth
{
public:
    ~ClothModule() override;
    // Created on first use, with the physics manager's gravity.
    Velta::Kit::KitClothScene& GetClothScene();
    Velta::Kit::KitClothScene* GetClothSceneIfAny() const { return m_Scene; }
    void SetGravity(const Vector3f& gravity) override;
    void SkinningDone(Velta::Cloth& cloth, float* vertices, float* normals, float* tangents,
                      int stride, bool readBackNow) override;
    void FinishClothStep() override;
    void UpdateColliders(Velta::Cloth& cloth) override;
    void ForgetClothScene() override;
    void ReleaseClothScene() override;
    // One step of the cloth scene by the frame's delta time, smoothed; every simulated cloth
    // reads its particles back. A scene without cloths is released.
    void SimulateClothScene(float deltaTime);
    std::mutex& GetMutex() { return m_Mutex; }

private:
    Velta::Kit::KitClothScene* m_Scene = nullptr;
    float m_SmoothedDeltaTime = 0;
    std::mutex m_Mutex;
};

ClothModule* GetClothModule();
// The module's start and shutdown: publish the interface, then withdraw and free it.
void InitializeClothModuleInterface();
void CleanupClothModuleInterface();
