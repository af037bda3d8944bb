#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Textures/GLTextureSettings.h"
#include "Runtime/Textures/StreamingInfo.h"

#include <cstdint>
#include <utility>

class ImageView;
class SharedTextureData;
struct AsyncUploadCommand;

// The abstract base of every texture asset. It owns what all texture shapes share: the device
// texture id, the sampler settings, the texel size, the mip count, the usage mode and stored
// colour space, and where streamed texels lie. The process-wide registry from texture ids to
// live textures, the master texture limit and the anisotropic filtering mode live here too.
class Texture : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 27;
    static TypeRecord s_TypeRecord;

    Texture(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void SetName(const char* name) override;
    bool SkipInUnusedAssetScan() const override { return true; }

    // The operations every texture shape answers.
    virtual void ReapplySamplerSettings();
    virtual std::uint32_t TextureIdOf() const { return m_TexID; }
    virtual int Width() const { return DataWidth(); }
    virtual int Height() const { return DataHeight(); }
    virtual std::pair<float, float> TexelSize() const { return {m_TexelSizeX, m_TexelSizeY}; }
    virtual bool HasMips() const { return m_MipCount > 1; }
    virtual int MipCount() const { return m_MipCount; }
    // 0 depth comparison, 1 no comparison, 2 leave the device's compare state alone.
    virtual int ShadowSamplingMode() const { return 2; }
    virtual bool IsDepthTexture() const { return false; }
    virtual bool CanUseNpotSize() const { return false; }
    virtual bool IsReloadable() const { return true; }
    virtual int DataWidth() const = 0;
    virtual int DataHeight() const = 0;
    virtual int SliceCount() const { return 1; }
    // 2 = 2D, 3 = 3D, 4 = cube, 5 = 2D array, 6 = cube array.
    virtual int TextureDimension() const = 0;
    virtual int VRUsage() const { return 0; }
    // The shape's part of a streamed upload command (loading thread).
    virtual void FillStreamedUploadCommand(AsyncUploadCommand& command, int skipMipLevels);
    virtual bool CompleteStreamedUpload();
    virtual bool IsReadable() const { return true; }
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void ReloadToGfxDevice() = 0;
    virtual bool ExtractImage(ImageView& destination, int blitMode, bool useNearestMip,
                              int imageIndex) const = 0;

    // Script-facing setters: each reapplies the sampler settings only when the value changed.
    void ChangeFilterMode(int mode);
    void ChangeAnisoLevel(int level);
    void ChangeWrapMode(int mode);
    void ChangeMipBias(float bias);
    void SetUsageMode(int mode) { m_LightmapFormat = mode; }
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoReapply(int colorSpace) { m_ColorSpace = colorSpace; }
    // Makes the vertical texel size positive or negative (0 stays 0); nothing on a device
    // whose texture origin is at the top.
    void SetUVFlip(bool positive);

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    std::uint32_t GetTexID() const { return m_TexID; }
    int GetUsageMode() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // The colour space handed to the device: the stored one only while the project renders in
    // linear space.
    int ActiveColorSpace() const;
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    StreamingInfo& GetStreamData() { return m_StreamData; }
    // The streamed file as the reader opens it: a stored relative path names a file in the data
    // folder (the file system's current directory), not in the process's working directory.
    basic_string StreamedFilePath() const;
    // Whether a loaded texture may give up its texels: not readable and not kept by the reader.
    bool ShouldDropImageDataOnRead(TransferFlags flags) const;
    // The pending streamed upload and its fence; (null, 0) when none was queued.
    std::pair<AsyncUploadCommand*, std::uint32_t> AsyncUploadHandle() const
    {
        return {static_cast<AsyncUploadCommand*>(m_AsyncUploadHandle), m_AsyncUploadFence};
    }

    // The registry of live textures by device id.
    static Texture* FindTextureById(std::uint32_t id);
    static void RegisterTextureId(std::uint32_t id, Texture* texture);
    static void UnregisterTextureId(std::uint32_t id);
    static int RegisteredTextureCount();

    static int GetMasterTextureLimit();
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    static int GetAnisotropicFilteringMode();
    static void SetAnisotropicFilteringMode(int mode, bool force = false);
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    static void ApplySettingsToTextureId(const GLTextureSettings& settings, std::uint32_t id,
                                         int dimension, bool hasMips, int colorSpace,
                                         int shadowSamplingMode, bool npot);

    // Class hooks: the registry is made at start-up and freed at shutdown.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Texture() override = default;

    bool ReloadFromDisk(bool hasCpuImage, bool isReadable);
    bool CanReloadFromDisk() const;
    // Queues the streamed read and upload of the texels (loading thread); nothing without a
    // streaming path.
    void ScheduleStreamedUpload(int readFlag, int skipMipLevels);
    // The packed sampler and shape word of a streamed upload command, bits 0 to 28.
    std::uint32_t PackedUploadSettings() const;

    GLTextureSettings m_TextureSettings;
    std::uint32_t m_TexID;
    std::int32_t m_LightmapFormat = 0;
    std::int32_t m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    std::int32_t m_MipCount = 1;
    StreamingInfo m_StreamData;
    void* m_AsyncUploadHandle = nullptr;
    std::uint32_t m_AsyncUploadFence = 0;
};

bool IsPowerOfTwo(int value);
// A texture id from the underlying device (0 without a device); the release returns it and
// clears it.
std::uint32_t AllocateDeviceTextureId();
void ReleaseDeviceTextureId(std::uint32_t& id);
