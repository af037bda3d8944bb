#pragma once

class Camera;

// The render manager's share of the frame as the player's frame renderer and player loop
// call it: the cameras of the off-screen list, those of one display's on-screen list, and
// the batch-mode notice that nothing was rendered. Absent when no camera module runs.
class RenderManager
{
public:
    virtual ~RenderManager() = default;

    virtual void RenderOffscreenCameras() = 0;
    virtual void RenderOnscreenCameras(int display) = 0;
    // Tells every camera that it was not rendered this frame.
    virtual void NotifyCamerasNotRendered() = 0;
    // The screen's rendering size changed.
    virtual void UpdateForScreenSize() = 0;

    // The camera being rendered, or null; kept whether or not a render manager is installed.
    static Camera* GetCurrentCamera();
    static void SetCurrentCamera(Camera* camera);
};

namespace rendermanager_detail
{
inline RenderManager*& ManagerSlot()
{
    static RenderManager* manager = nullptr;
    return manager;
}

inline Camera*& CurrentCameraSlot()
{
    static Camera* camera = nullptr;
    return camera;
}
} // namespace rendermanager_detail

inline Camera* RenderManager::GetCurrentCamera()
{
    return rendermanager_detail::CurrentCameraSlot();
}

inline void RenderManager::SetCurrentCamera(Camera* camera)
{
    rendermanager_detail::CurrentCameraSlot() = camera;
}

inline RenderManager* GetRenderManagerPointer()
{
    return rendermanager_detail::ManagerSlot();
}

// The caller keeps ownership; null uninstalls.
inline void SetRenderManager(RenderManager* manager)
{
    rendermanager_detail::ManagerSlot() = manager;
}
