#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteMesh.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Meshes/MeshTestFixture.h"

#include <cstring>
#include <string>
#include <vector>

// The mesh fixture with the texture classes, sprites and readable RGBA textures drawn from
// rows of text ('#' opaque, '.' transparent; the first row is the top of the image).
class SpriteClassTest : public MeshClassTest
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 16384;
        GetGraphicsCaps().npotSupport = 2;
        MeshClassTest::SetUp();
        RegisterTextureClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
    }

    void TearDown() override
    {
        MeshClassTest::TearDown();
        Texture::CleanupClass();
        GetGraphicsCaps() = m_SavedCaps;
    }

    Sprite* MakeSprite()
    {
        Object* object = ProduceObject(Sprite::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<Sprite*>(object);
    }

    Texture2D* MakeTexture(int width, int height)
    {
        Object* object = ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        Texture2D* texture = static_cast<Texture2D*>(object);
        EXPECT_TRUE(texture->InitStorage(width, height, kTexFormatRGBA32, 0, 1, -1));
        return texture;
    }

    Texture2D* MakeTexture(const std::vector<std::string>& rows)
    {
        const int width = int(rows[0].size());
        const int height = int(rows.size());
        Texture2D* texture = MakeTexture(width, height);
        texture->SetPixels32(0, Pixels(rows).data(), width * height);
        return texture;
    }

public:
    // RGBA bytes, row 0 at the bottom.
    static std::vector<ColorRGBA32> Pixels(const std::vector<std::string>& rows)
    {
        std::vector<ColorRGBA32> pixels;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            for (char c : *row)
                pixels.push_back(c == '#' ? ColorRGBA32{255, 255, 255, 255} : ColorRGBA32{0, 0, 0, 0});
        return pixels;
    }

protected:
    GraphicsCaps m_SavedCaps;

    static Vector3f Position(SharedMeshData& mesh, std::uint32_t i)
    {
        Vector3f p;
        std::memcpy(&p, SpriteMesh::Positions(mesh) + i * SpriteMesh::PositionStride(mesh), sizeof p);
        return p;
    }
    static Vector2f UV(SharedMeshData& mesh, std::uint32_t i)
    {
        Vector2f uv;
        std::memcpy(&uv, SpriteMesh::UVs(mesh) + i * SpriteMesh::UVStride(mesh), sizeof uv);
        return uv;
    }
};
