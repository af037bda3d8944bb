#include "Runtime/Textures/Texture.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/TextureGlobalSettings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

TypeRecord Texture::s_TypeRecord;

namespace
{
std::map<std::uint32_t, Texture*>* gTexIdToTextureMap = nullptr;

constexpr int kForcedMinAniso = 9;
constexpr int kMaxAniso = 16;

// Every live texture, in instance-id order when sorted.
std::vector<Texture*> LiveTextures(bool sort)
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Texture::s_TypeRecord, objects, sort);
    std::vector<Texture*> textures;
    textures.reserve(objects.size());
    for (Object* object : objects)
        textures.push_back(static_cast<Texture*>(object));
    return textures;
}

// Procedural textures manage their device data through their materials.
bool IsProceduralTexture(const Texture& texture)
{
    const TypeRecord* procedural = FindTypeByName("ProceduralTexture", kFindTypeExactName);
    return procedural != nullptr && texture.GetTypeRecord()->IsDerivedFrom(*procedural);
}
} // namespace

std::uint32_t AllocateDeviceTextureId()
{
    GfxDevice* device = GetUnderlyingGfxDevicePointer();
    return device != nullptr ? device->AllocateTextureId() : 0;
}

void ReleaseDeviceTextureId(std::uint32_t& id)
{
    GfxDevice* device = GetUnderlyingGfxDevicePointer();
    if (id != 0 && device != nullptr)
        device->ReleaseTextureId(id);
    id = 0;
}

bool IsPowerOfTwo(int value)
{
    // Negative sizes (from a stored record that is refused later) are never powers of two.
    const auto bits = static_cast<unsigned>(value);
    return value >= 0 && (bits & (bits - 1u)) == 0;
}

Texture::Texture(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TexID(AllocateDeviceTextureId())
{
}

void Texture::InitializeClass()
{
    if (gTexIdToTextureMap == nullptr)
        gTexIdToTextureMap = new std::map<std::uint32_t, Texture*>();
}

void Texture::CleanupClass()
{
    delete gTexIdToTextureMap;
    gTexIdToTextureMap = nullptr;
}

Texture* Texture::FindTextureById(std::uint32_t id)
{
    if (gTexIdToTextureMap == nullptr)
        return nullptr;
    auto found = gTexIdToTextureMap->find(id);
    return found == gTexIdToTextureMap->end() ? nullptr : found->second;
}

void Texture::RegisterTextureId(std::uint32_t id, Texture* texture)
{
    InitializeClass();
    gTexIdToTextureMap->emplace(id, texture);
}

void Texture::UnregisterTextureId(std::uint32_t id)
{
    if (gTexIdToTextureMap != nullptr)
        gTexIdToTextureMap->erase(id);
}

int Texture::RegisteredTextureCount()
{
    return gTexIdToTextureMap == nullptr ? 0 : static_cast<int>(gTexIdToTextureMap->size());
}

void Texture::ReleaseBeforeDestroy()
{
    UnregisterTextureId(m_TexID);
    ReleaseDeviceTextureId(m_TexID);
}

void Texture::CheckConsistency()
{
    m_TextureSettings.m_FilterMode = std::clamp(m_TextureSettings.m_FilterMode, 0, 2);
    m_TextureSettings.m_WrapMode = std::clamp(m_TextureSettings.m_WrapMode, 0, 1);
}

void Texture::ResetToDefaults()
{
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (m_TexID != 0 && device != nullptr && std::strcmp(name, GetName()) != 0)
        device->SetTextureDebugName(m_TexID, name);
    NamedObject::SetName(name);
}

void Texture::SetUVFlip(bool positive)
{
    if (GetGraphicsCaps().usesTopTextureOrigin)
        return;
    if (m_TexelSizeY != 0.0f && (m_TexelSizeY < 0.0f) == positive)
        m_TexelSizeY = -m_TexelSizeY;
}

int Texture::ActiveColorSpace() const
{
    return GetActiveColorSpaceSetting() == 1 ? m_ColorSpace : 0;
}

void Texture::ReapplySamplerSettings()
{
    const bool npot = !(IsPowerOfTwo(Width()) && IsPowerOfTwo(Height()));
    m_TextureSettings.Apply(GetGfxDevice(), m_TexID, TextureDimension(), HasMips(),
                            ActiveColorSpace(), ShadowSamplingMode(), npot);
}

void Texture::ChangeFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ReapplySamplerSettings();
}

void Texture::ChangeAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ReapplySamplerSettings();
}

void Texture::ChangeWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ReapplySamplerSettings();
}

void Texture::ChangeMipBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ReapplySamplerSettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ReapplySamplerSettings();
}

bool Texture::ShouldDropImageDataOnRead(TransferFlags flags) const
{
    return !IsReadable() && (flags & kTransferKeepTextureData) == 0;
}

basic_string Texture::StreamedFilePath() const
{
    return FileSystemAbsolutePath(m_StreamData.path);
}

bool Texture::CompleteStreamedUpload()
{
    if (!m_StreamData.IsStreamed())
        return false;
    RegisterTextureId(m_TexID, this);
    if (m_AsyncUploadHandle == nullptr)
    {
        ErrorStringObject("No texture data available. Please mark the texture readable or don't "
                          "instantiate it.",
                          GetInstanceID());
        return true;
    }
    AsyncUploadCommand* command = static_cast<AsyncUploadCommand*>(m_AsyncUploadHandle);
    if (AsyncUploadManager::IsCommandComplete(command, m_AsyncUploadFence))
        return true;
    int bufferMB = 4;
    QualitySettings* quality = GetQualitySettings();
    if (quality != nullptr && quality->GetCurrentIndex() >= 0 &&
        quality->GetCurrentIndex() < quality->GetLevelCount())
        bufferMB = quality->GetCurrent().asyncUploadBufferSize;
    GetGfxDevice().UpdateAsyncTextureUpload(m_TexID, command, m_AsyncUploadFence, bufferMB);
    return true;
}

void Texture::FillStreamedUploadCommand(AsyncUploadCommand&, int) {}

std::uint32_t Texture::PackedUploadSettings() const
{
    using namespace AsyncUploadSettings;
    auto field = [](int value, int bits, int shift) {
        return (std::uint32_t(value) & ((1u << bits) - 1u)) << shift;
    };
    return field(m_MipCount, 8, 0) | field(m_TextureSettings.m_Aniso, 6, kAnisoShift) |
           field(TextureDimension(), 4, kDimensionShift) |
           field(m_LightmapFormat, 4, kUsageModeShift) |
           field(m_TextureSettings.m_FilterMode, 3, kFilterShift) |
           field(m_TextureSettings.m_WrapMode, 2, kWrapShift) |
           field(ActiveColorSpace(), 2, kColorSpaceShift);
}

void Texture::ScheduleStreamedUpload(int readFlag, int skipMipLevels)
{
    if (!m_StreamData.IsStreamed())
        return;
    AsyncUploadManager& manager = GetAsyncUploadManager();
    AsyncUploadCommand* command = manager.AcquireCommand();
    command->textureId = m_TexID;
    command->name = GetName();
    command->imageCount = 1;
    command->dataWidth = DataWidth();
    command->dataHeight = DataHeight();
    command->uploadFlags = readFlag;
    command->mipBias = m_TextureSettings.m_MipBias;
    command->settings = PackedUploadSettings();
    command->skipMipLevels = skipMipLevels;
    command->owner = this;
    FillStreamedUploadCommand(*command, skipMipLevels);
    const auto [handle, fence] = manager.SubmitCommand(command);
    m_AsyncUploadHandle = handle;
    m_AsyncUploadFence = fence;
}

bool Texture::ReloadFromDisk(bool hasCpuImage, bool isReadable)
{
    if (hasCpuImage || isReadable)
        return false;
    const GLTextureSettings saved = m_TextureSettings;
    if (IsPersistent())
        GetPersistentManager().ReloadFromDisk(*this);
    m_TextureSettings = saved;
    ReapplySamplerSettings();
    return true;
}

bool Texture::CanReloadFromDisk() const
{
    return IsPersistent() && GetPersistentManager().IsObjectAvailableOnDisk(GetInstanceID());
}

int Texture::GetMasterTextureLimit()
{
    return GetTextureGlobalSettings().masterTextureLimit;
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    TextureGlobalSettings& settings = GetTextureGlobalSettings();
    if (settings.masterTextureLimit == limit)
        return;
    settings.masterTextureLimit = limit;
    if (!reloadTextures)
        return;
    ++settings.reloadRequests;
    for (Texture* texture : LiveTextures(false))
    {
        if (!texture->IsReloadable() || IsProceduralTexture(*texture))
            continue;
        texture->UnloadFromGfxDevice(false);
        texture->ReloadToGfxDevice();
    }
    if (settings.reloadProceduralMaterials != nullptr)
        settings.reloadProceduralMaterials(true, true);
}

int Texture::GetAnisotropicFilteringMode()
{
    return GetTextureGlobalSettings().anisoMode;
}

void Texture::SetAnisotropicFilteringMode(int mode, bool force)
{
    int& stored = GetTextureGlobalSettings().anisoMode;
    if (mode == stored && !force)
        return;
    stored = mode;
    if (mode == 0)
        SetAnisoLimits(1, 1);
    else if (mode == 2)
        SetAnisoLimits(kForcedMinAniso, kMaxAniso);
    else
        SetAnisoLimits(1, kMaxAniso);
    for (Texture* texture : LiveTextures(false))
        texture->ReapplySamplerSettings();
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Texture::s_TypeRecord, objects, true);
    std::vector<std::int32_t> ids;
    ids.reserve(objects.size());
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    for (std::int32_t id : ids)
    {
        Texture* texture = static_cast<Texture*>(InstanceIdToObject(id));
        if (texture == nullptr || IsProceduralTexture(*texture))
            continue;
        if (unload)
            texture->UnloadFromGfxDevice(forceUnloadAll);
        if (load)
            texture->ReloadToGfxDevice();
    }
    if (GetTextureGlobalSettings().reloadProceduralMaterials != nullptr)
        GetTextureGlobalSettings().reloadProceduralMaterials(unload, load);
}

void Texture::ApplySettingsToTextureId(const GLTextureSettings& settings, std::uint32_t id,
                                       int dimension, bool hasMips, int colorSpace,
                                       int shadowSamplingMode, bool npot)
{
    settings.Apply(GetGfxDevice(), id, dimension, hasMips, colorSpace, shadowSamplingMode, npot);
}
