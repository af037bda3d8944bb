#pragma once

#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatch.h"
#include "Runtime/UI/CanvasClassRegistration.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasRendering.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

#include <gtest/gtest.h>

// The canvas classes started with the camera and renderer classes, on a 1000 x 500 screen and
// the null device, with helpers for canvases and quad images.
class CanvasTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        UI::CreateCanvasManager();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        UI::DestroyCanvasManager();
    }
    void RegisterExtraClasses() override
    {
        CameraTest::RegisterExtraClasses();
        RegisterShaderClasses();
        RegisterTextureClasses();
        RegisterCanvasUIModuleClasses();
    }

    static UI::RectTransform& RectOf(GameObject& gameObject)
    {
        return *static_cast<UI::RectTransform*>(gameObject.QueryTransform());
    }

    // An active game object with a rect transform and the named components, below `parent`.
    GameObject& MakeUI(const char* name, GameObject* parent, const char* first,
                       const char* second = nullptr)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, false, 0, "RectTransform", first, second, nullptr);
        // Children go with their roots' hierarchies at the end.
        if (parent != nullptr)
            RectOf(*gameObject).SetParent(&RectOf(*parent), Transform::kLocalValuesStay);
        else
            m_GameObjects.push_back(gameObject);
        gameObject->Activate();
        return *gameObject;
    }

    UI::Canvas& MakeCanvas(const char* name, int mode, GameObject* parent = nullptr)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, false, 0, "RectTransform", "Canvas", nullptr);
        auto& canvas = Get<UI::Canvas>(*gameObject);
        canvas.m_RenderMode = mode;
        if (parent != nullptr)
            RectOf(*gameObject).SetParent(&RectOf(*parent), Transform::kLocalValuesStay);
        else
            m_GameObjects.push_back(gameObject);
        gameObject->Activate();
        return canvas;
    }

    Material* MakeMaterial()
    {
        Object* object = ProduceObject(Material::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Assets.push_back(object);
        return static_cast<Material*>(object);
    }

    // A texture object for its device texture id (no storage).
    Texture2D* MakeTexture()
    {
        Object* object = ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Assets.push_back(object);
        return static_cast<Texture2D*>(object);
    }

    // A quad over the rectangle at depth z (four vertices, two triangles).
    Mesh* Quad(float x0, float y0, float x1, float y1, float z = 0.0f)
    {
        Mesh* mesh = MakeMesh();
        const float positions[] = {x0, y0, z, x1, y0, z, x0, y1, z, x1, y1, z};
        mesh->SetVertices(positions, 4);
        const float uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
        mesh->SetUVs(0, uvs, 2, 4);
        const std::uint32_t triangles[] = {0, 2, 1, 1, 2, 3};
        mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, true);
        return mesh;
    }

    // An image below the canvas's game object: its renderer with a quad and one material.
    UI::CanvasRenderer& Image(GameObject& parent, Mesh* mesh, Material* material, const char* name = "Image")
    {
        GameObject& gameObject = MakeUI(name, &parent, "CanvasRenderer");
        auto& renderer = Get<UI::CanvasRenderer>(gameObject);
        renderer.SetMesh(mesh);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
        return renderer;
    }
};
