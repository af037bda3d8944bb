#pragma once

#include <cstdint>
#include <vector>

class Camera;
class RenderTexture;
struct CameraStackRenderingState;

// The render manager: the frame's cameras in two lists ordered by depth (those with a target
// texture render off-screen first, then those of each display), the camera being rendered and
// its camera stack's state. The player's frame renderer and player loop call the frame hooks;
// the camera module installs the manager that implements them. Absent when no camera module
// runs.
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

    // Puts the camera into the on-screen or off-screen list by its target, after the cameras
    // of lower or equal depth; a camera already listed is moved.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    const std::vector<Camera*>& GetOnscreenCameras() const { return m_Onscreen; }
    const std::vector<Camera*>& GetOffscreenCameras() const { return m_Offscreen; }
    std::size_t GetCameraCount() const { return m_Onscreen.size() + m_Offscreen.size(); }

    // Whether an enabled camera of either list asks for motion vectors (its depth texture mode).
    bool AnyCameraWantsMotionVectors() const;
    // Every camera of both lists keeps its current view-projection as the previous one.
    void StorePreviousViewProjections();

    // The camera stack being rendered, or null; a camera switching between off-screen targets
    // while it renders stores its new target there.
    static CameraStackRenderingState* GetCurrentStackState();
    static void SetCurrentCamera(Camera* camera, CameraStackRenderingState* stack);
    void SetCurrentStackTarget(RenderTexture* texture);

    // The camera being rendered, or null; kept whether or not a render manager is installed.
    static Camera* GetCurrentCamera();
    static void SetCurrentCamera(Camera* camera);

private:
    std::vector<Camera*> m_Onscreen;
    std::vector<Camera*> m_Offscreen;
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

inline CameraStackRenderingState*& CurrentStackSlot()
{
    static CameraStackRenderingState* stack = nullptr;
    return stack;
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

inline CameraStackRenderingState* RenderManager::GetCurrentStackState()
{
    return rendermanager_detail::CurrentStackSlot();
}

inline void RenderManager::SetCurrentCamera(Camera* camera, CameraStackRenderingState* stack)
{
    rendermanager_detail::CurrentCameraSlot() = camera;
    rendermanager_detail::CurrentStackSlot() = stack;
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
