#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMotionMatrices.h"
#include "Runtime/Camera/CameraStackRenderingState.h"

#include <algorithm>

namespace
{
void Erase(std::vector<Camera*>& list, const Camera& camera)
{
    list.erase(std::remove(list.begin(), list.end(), &camera), list.end());
}
} // namespace

void RenderManager::AddCamera(Camera& camera)
{
    RemoveCamera(camera);
    std::vector<Camera*>& list = camera.RendersOnScreen() ? m_Onscreen : m_Offscreen;
    // After every camera of lower or equal depth: equal depths keep their registration order.
    auto at = std::upper_bound(list.begin(), list.end(), camera.GetDepth(),
                               [](float depth, const Camera* other)
                               { return depth < other->GetDepth(); });
    list.insert(at, &camera);
}

void RenderManager::RemoveCamera(Camera& camera)
{
    Erase(m_Onscreen, camera);
    Erase(m_Offscreen, camera);
}

bool RenderManager::AnyCameraWantsMotionVectors() const
{
    for (const std::vector<Camera*>* list : {&m_Offscreen, &m_Onscreen})
        for (const Camera* camera : *list)
            if (camera->GetEnabled() && (camera->GetDepthTextureMode() & kDepthTextureMotionVectors) != 0)
                return true;
    return false;
}

void RenderManager::StorePreviousViewProjections()
{
    for (std::vector<Camera*>* list : {&m_Offscreen, &m_Onscreen})
        for (Camera* camera : *list)
            camera->SetPreviousViewProjectionMatrix(CameraNonJitteredViewProjection(*camera));
}

void RenderManager::SetCurrentStackTarget(RenderTexture* texture)
{
    if (CameraStackRenderingState* stack = GetCurrentStackState())
        stack->SetTarget(texture);
}
