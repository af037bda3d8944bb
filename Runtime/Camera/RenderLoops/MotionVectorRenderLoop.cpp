#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"

void RenderMotionVectors(RenderLoopContext& context, SceneCullingOutput& culling)
{
    (void)culling;
    Camera& camera = *context.camera;
    if ((camera.GetDepthTextureMode() & kDepthTextureMotionVectors) == 0)
        return;
    // The previous frame's view-projection for the next frame's vectors.
    camera.SetPreviousViewProjectionMatrix(camera.GetNonJitteredProjectionMatrix() *
                                           camera.GetWorldToCameraMatrix());
}
