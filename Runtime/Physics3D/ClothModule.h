#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Physics3D/ICloth.h"

#include <mutex>

namespace Velta::Kit
{
class KitClothScene;
}

// The cloth module: the one kit scene every cloth lives in, apart from the rigid bodies, and
// the cloth step. Each rendered frame the step's begin slot prepares the skins of the cloth
// renderers and starts a job that skins them, simulates the scene and reads the particles
// back; its end slot waits for the job and lets the renderers upload their vertices.
class ClothModule final : public ICloth
{
public:
    ClothModule();
    ~ClothModule() override;
    // Created on first use, with the physics manager's gravity.
    Velta::Kit::KitClothScene& GetClothScene();
    Velta::Kit::KitClothScene* GetClothSceneIfAny() const { return m_Scene; }
    void SetGravity(const Vector3f& gravity) override;
    void SkinningDone(Velta::Cloth& cloth, float* vertices, float* normals, float* tangents,
                      int stride, bool readBackNow) override;
    bool SkinnedMeshChanged(Velta::Cloth& cloth, SkinnedMeshRenderer& renderer) override;
    void FinishClothStep() override;
    void UpdateColliders(Velta::Cloth& cloth) override;
    void Initialize() override;
    void ForgetClothScene() override;
    void ReleaseClothScene() override;
    // The begin slot's work for a frame of deltaTime seconds.
    void BeginClothStep(float deltaTime);
    // One step of the cloth scene by the frame's delta time, smoothed; every simulated cloth
    // reads its particles back. A scene without cloths is released.
    void SimulateClothScene(float deltaTime);
    // The renderers of the step under way.
    const dynamic_array<SkinnedMeshRenderer*>& GetStepRenderers() const { return m_Renderers; }
    std::mutex& GetMutex() { return m_Mutex; }

private:
    void SmoothDeltaTime(float deltaTime);
    void StepClothScene(float deltaTime);
    static void RunClothJob(void* module);

    Velta::Kit::KitClothScene* m_Scene = nullptr;
    float m_SmoothedDeltaTime = 0;
    float m_StepDeltaTime = 0;
    dynamic_array<SkinnedMeshRenderer*> m_Renderers;
    JobFence m_Fence;
    std::mutex m_Mutex;
};

ClothModule* GetClothModule();
// The module's start and shutdown: publish the interface, then withdraw and free it.
void InitializeClothModuleInterface();
void CleanupClothModuleInterface();
