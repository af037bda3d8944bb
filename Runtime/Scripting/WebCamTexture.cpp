#include "Runtime/Scripting/WebCamTexture.h"

#include "Platform/iOS/WebCams.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Scripting/WebCamDeviceList.h"

#include <vector>

WebCamTexture::~WebCamTexture() = default;

void WebCamTexture::SetRequestedSize(int width, int height, float frameRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFrameRate = frameRate;
}

int WebCamTexture::FindDeviceIndex() const
{
    std::vector<WebCamDeviceEntry> devices;
    WebCamDeviceList::Rebuild(devices);
    if (devices.empty())
    {
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all "
                    "in use by other applications (like Skype).");
        return -1;
    }
    if (m_DeviceName.empty())
        return 0;
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == m_DeviceName)
            return static_cast<int>(i);
    ErrorString(("Cannot find webcam device " + m_DeviceName + ".").c_str());
    return -1;
}

void WebCamTexture::Play()
{
    m_Playing = true;
    if (!IsCapturing())
        StartCapture();
}

void WebCamTexture::StartCapture()
{
    m_NewFrame = false;
    if (FindDeviceIndex() < 0)
        return;
    auto capture = std::make_unique<CaptureRecord>();
    capture->textureId = m_TextureId;
    capture->session =
        ShellCreateCaptureSession(m_DeviceName, m_RequestedWidth, m_RequestedHeight, m_RequestedFrameRate);
    if (capture->session == nullptr)
    {
        StopCapture();
        return;
    }
    m_Capture = std::move(capture);
}

void WebCamTexture::StopCapture()
{
    m_Capture.reset();
    m_Playing = false;
}
