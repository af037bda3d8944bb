#pragma once

#include "Runtime/Textures/Texture.h"

#include <cstdint>

// A texture object with no pixels of its own, standing for a rendering surface smaller than
// the screen: the present step binds the surface's colour storage to this object's texture id
// and draws it over the back buffer. Loading, uploading, unloading and sampler changes do
// nothing; destroying it unbinds its texture id without touching the surface's storage. The
// screen manager makes the one instance.
class LowerResBlitTexture : public Texture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 1480428607;
    static TypeRecord s_TypeRecord;

    LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ReapplySamplerSettings() override {}
    int DataWidth() const override { return m_Width; }
    int DataHeight() const override { return m_Height; }
    int TextureDimension() const override { return 2; }
    void UnloadFromGfxDevice(bool) override {}
    void ReloadToGfxDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }

    // The surface this object now stands for: its size, and the texel size (1 / width,
    // 1 / height), the height component negated when the surface's rows run top down.
    void SetSurfaceSize(int width, int height, bool flipVertical);
    // Takes the id under which the present step bound the surface, when it had none yet.
    void AdoptTextureId(std::uint32_t textureId);

protected:
    ~LowerResBlitTexture() override = default;

private:
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
};

// Registers the class with the type registry (generated from the library's list).
void RegisterLowerResBlitTextureClass();
