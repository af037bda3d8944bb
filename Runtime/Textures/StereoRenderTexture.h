#pragma once

class RenderTexture;
struct RenderTextureDesc;

// The pair of temporary render textures a camera renders the two eyes into, taken from the
// temporary render texture pool and given back to it.
class StereoRenderTexture
{
public:
    StereoRenderTexture() = default;
    ~StereoRenderTexture();
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    // VR usage 1 gets one texture per eye; other usages share one texture.
    void Allocate(const RenderTextureDesc& desc);
    void Release();
    bool IsEmpty() const { return m_Left == nullptr; }
    // Eye 0 or 1.
    RenderTexture* GetTexture(int eye) const;

private:
    RenderTexture* m_Left = nullptr;
    RenderTexture* m_Right = nullptr;
    bool m_Allocated = false;
};
