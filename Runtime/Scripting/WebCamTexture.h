#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The least of a web camera texture that its capture start needs: the requested device and
// picture, the playing and new-frame state, and the capture record while a session exists.
class WebCamTexture
{
public:
    virtual ~WebCamTexture();

    void SetDeviceName(const std::string& name) { m_DeviceName = name; }
    void SetRequestedSize(int width, int height, float frameRate);
    // Starts playing; starts the capture when not capturing yet.
    void Play();
    void StartCapture();
    // Ends a running capture and clears the playing state.
    virtual void StopCapture();

    // The index of the named device in the rebuilt list (the first device for an empty name);
    // -1, logged, when there is none.
    int FindDeviceIndex() const;

    bool IsPlaying() const { return m_Playing; }
    bool IsCapturing() const { return m_Capture != nullptr; }
    bool DidUpdateThisFrame() const { return m_NewFrame; }

private:
    struct CaptureRecord
    {
        void* session = nullptr;
        std::uintptr_t textureId = 0;
    };

    std::string m_DeviceName;
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFrameRate = 0.0f;
    bool m_Playing = false;
    bool m_NewFrame = false;
    std::uintptr_t m_TextureId = 0;
    std::unique_ptr<CaptureRecord> m_Capture;
};
