#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureClassRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The null device, recording the texture operations the texture classes send it.
class TextureRecordingDevice : public GfxDeviceNull
{
public:
    struct Upload
    {
        TextureID id;
        int width;
        int height;
        int format;
        int mipCount;
        std::uint32_t dataSize;
        std::uint32_t flags;
        std::vector<std::uint8_t> bytes;
    };
    struct SparseTile
    {
        TextureID id;
        int tileX;
        int tileY;
        int mip;
        bool committed;
        int dataSize;
        int rowPitch;
    };
    struct Sampler
    {
        TextureID id;
        TextureDimension dimension;
        GfxSamplerSettings settings;
    };

    void LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload) override
    {
        uploads.push_back({texture, upload.width, upload.height, upload.format, upload.mipCount,
                           upload.dataSize, upload.uploadFlags,
                           std::vector<std::uint8_t>(upload.data, upload.data + upload.dataSize)});
        GfxDeviceNull::LoadTexture2DLevels(texture, upload);
    }
    void ApplySamplerSettings(TextureID texture, TextureDimension dimension,
                              const GfxSamplerSettings& settings) override
    {
        samplers.push_back({texture, dimension, settings});
    }
    void DropTexture(TextureID texture) override
    {
        dropped.push_back(texture);
        GfxDeviceNull::DropTexture(texture);
    }
    SparseTextureTileSize MakeSparseTexture(TextureID texture, int, int, int, int) override
    {
        sparseMade.push_back(texture);
        return sparseTileSize;
    }
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mipLevel,
                                 const std::uint8_t* data, int dataSize, int rowPitch) override
    {
        sparseTiles.push_back(
            {texture, tileX, tileY, mipLevel, data != nullptr, dataSize, rowPitch});
    }
    void SetTextureDebugName(TextureID texture, const char* name) override
    {
        names.push_back(std::to_string(texture) + " " + name);
    }

    std::vector<Upload> uploads;
    std::vector<Sampler> samplers;
    std::vector<TextureID> dropped;
    std::vector<std::string> names;
    std::vector<TextureID> sparseMade;
    std::vector<SparseTile> sparseTiles;
    SparseTextureTileSize sparseTileSize{1, 1};
};

// The object model with the texture classes, a recording device and graphics caps that a
// test may change (restored afterwards).
class TextureClassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 16384;
        GetGraphicsCaps().npotSupport = 2;
        SetGfxDevice(&m_Device);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterTextureClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
    }

    void TearDown() override
    {
        DeleteMadeObjects();
        Texture::SetMasterTextureLimit(0, false);
        CleanupObjectModel();
        Texture::CleanupClass();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    void DeleteMadeObjects()
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
    }

    template <class T>
    T* Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }

    TextureRecordingDevice m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Objects;
};
