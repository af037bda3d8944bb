#include "Runtime/Camera/CameraMotionMatrices.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

Matrix4x4f CameraNonJitteredViewProjection(const Camera& camera)
{
    Matrix4x4f projection = camera.GetNonJitteredProjectionMatrix();
    if (const GfxDevice* device = GetGfxDevicePointer())
        device->AdjustProjectionForGpu(projection, GetGraphicsCaps().usesMinusOneToOneDepth,
                                       device->IsProjectionFlipped());
    return projection * camera.GetWorldToCameraMatrix();
}
