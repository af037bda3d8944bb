#pragma once

// The engine's graphics device as the player's frame renderer sees it. The back ends
// (OpenGL ES, Metal, none for a headless run) derive from it; the device in use is global and
// absent until one is created. Main thread only.
class GfxDevice
{
public:
    virtual ~GfxDevice() = default;

    // False after the device was lost; TryRecoverDevice tries to get it back.
    virtual bool IsDeviceUsable() const = 0;
    virtual bool TryRecoverDevice() = 0;

    // 1: a new frame may start; 0: not now; other values: the device refuses frames.
    virtual int CanStartFrame() const = 0;
    virtual bool IsInsideFrame() const = 0;
    virtual void OpenFrame() = 0;
    virtual void CloseFrame() = 0;

    virtual void SetTargetDisplay(int display) = 0;
    virtual void BindBackBufferAsRenderTarget() = 0;
    virtual bool GetLinearToSrgbWrite() const = 0;
    virtual void SetLinearToSrgbWrite(bool enabled) = 0;
    virtual void SetActiveStereoEye(int eye) = 0;
    virtual void SetProjectionFlip(bool flip) = 0;

    virtual void WaitAllGeometryFillJobs() = 0;
    virtual bool WorkerReadyForFrame() const = 0;
    virtual const void* GetPendingUploadObject() const = 0;
    virtual void NewGeometryJobFence() = 0;
    virtual void AdvanceDynamicVBO(int frame) = 0;

    virtual void PresentBackBufferWithArg(int argument) = 0;
    virtual void ResetFrameStats() = 0;
    // Waits until the graphics processor has run every command sent so far.
    virtual void FinishCommands() = 0;
};

bool IsGfxDeviceCreated();
// The device in use, or null.
GfxDevice* GetGfxDevicePointer();
// Installs a created device (null uninstalls it); the caller keeps ownership.
void SetGfxDevice(GfxDevice* device);
