#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

class Camera;

// The camera's non-jittered projection, adjusted for the device, times its world-to-camera
// matrix: the view-projection that motion vectors are measured in (kept per frame as the
// camera's previous one).
Matrix4x4f CameraNonJitteredViewProjection(const Camera& camera);
