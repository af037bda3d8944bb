#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

class GfxDevice;

// The device's world, view and projection matrices, saved and put back (also when the
// backup goes out of scope after a Save without a Restore).
class DeviceMatrixBackup
{
public:
    DeviceMatrixBackup() = default;
    ~DeviceMatrixBackup() { Restore(); }
    DeviceMatrixBackup(const DeviceMatrixBackup&) = delete;
    DeviceMatrixBackup& operator=(const DeviceMatrixBackup&) = delete;

    void Save(GfxDevice& device);
    void Restore();

private:
    GfxDevice* m_Device = nullptr;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// An orthographic projection over 0..1 on both axes with the given near and far planes, and
// identity world and view matrices.
void LoadUnitOrthoMatrices(GfxDevice& device, float zNear, float zFar);
