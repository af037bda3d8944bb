#include "Runtime/Camera/DeviceMatrixBackup.h"

#include "Runtime/GfxDevice/GfxDevice.h"

void DeviceMatrixBackup::Save(GfxDevice& device)
{
    m_Device = &device;
    m_World = device.FetchWorldMatrix();
    m_View = device.FetchViewMatrix();
    m_Projection = device.FetchProjectionMatrix();
}

void DeviceMatrixBackup::Restore()
{
    if (m_Device == nullptr)
        return;
    // The view store derives the view-projection from the projection held and resets the world
    // matrix, so the projection goes first and the world last.
    m_Device->StoreProjectionMatrix(m_Projection);
    m_Device->StoreViewMatrix(m_View);
    m_Device->StoreWorldMatrix(m_World);
    m_Device = nullptr;
}

void LoadUnitOrthoMatrices(GfxDevice& device, float zNear, float zFar)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
    device.StoreProjectionMatrix(projection);
    device.StoreViewMatrix(identity);
    device.StoreWorldMatrix(identity);
}
