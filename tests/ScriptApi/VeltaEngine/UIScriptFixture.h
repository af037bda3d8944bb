#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasClassRegistration.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRendering.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The script runtime over the camera, mesh, texture, text and canvas classes on the null device,
// with a canvas manager, and helpers for UI game objects and their script wrappers.
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UIScriptTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().updatesFontTextureThroughTexture = true;
        if (GetGfxDevicePointer() == nullptr)
        {
            SetGfxDevice(&m_Device);
            m_OwnsDevice = true;
        }
        ScriptingBridgeTest::SetUp();
        UI::CreateCanvasManager();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        m_GameObjects.clear();
        for (Object* object : m_Assets)
            DeleteObjectAndFree(object);
        m_Assets.clear();
        UI::ForgetDefaultCanvasMaterials();
        UI::DestroyCanvasManager();
        ScriptingBridgeTest::TearDown();
        CleanupMeshVertexFormatManager();
        if (m_OwnsDevice)
            SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    void RegisterFixtureClasses() override
    {
        RegisterMeshClasses();
        RegisterCameraClass();
        RegisterTextureClasses();
        RegisterTextRenderingModuleClasses();
        RegisterCanvasUIModuleClasses();
    }

    static UI::RectTransform& RectOf(GameObject& gameObject)
    {
        return *static_cast<UI::RectTransform*>(gameObject.QueryTransform());
    }

    // An active game object with a rect transform and the named component, below `parent`.
    GameObject& MakeUI(const char* name, GameObject* parent, const char* component = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, false, 0, "RectTransform", component, nullptr);
        if (parent != nullptr)
            RectOf(*gameObject).SetParent(&RectOf(*parent), Transform::kLocalValuesStay);
        else
            m_GameObjects.push_back(gameObject);
        gameObject->Activate();
        return *gameObject;
    }

    template <class T>
    static T& Get(GameObject& gameObject)
    {
        return *gameObject.QueryComponent<T>();
    }

    // The script wrapper of an engine object, as the engine hands it to script code.
    template <class ScriptClass>
    static Quenix::Ref<ScriptClass> Script(Object* native)
    {
        return Quenix::Ref<ScriptClass>(static_cast<ScriptClass*>(GetOrCreateManagedWrapper(native)));
    }

    template <class T>
    T* Produce()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        object->ResetToDefaults();
        m_Assets.push_back(object);
        return static_cast<T*>(object);
    }

    // A dynamic font over DejaVu Sans at that size, with an atlas texture; null when the font
    // file is missing.
    TextRendering::Font* MakeDejaVuFont(std::int32_t size)
    {
        std::ifstream file(kDejaVuSansPath, std::ios::binary);
        std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (data.empty())
            return nullptr;
        TextRendering::Font* font = Produce<TextRendering::Font>();
        font->SetName("DejaVu");
        font->m_FontSize = size;
        font->Core().m_ConvertCase = TextRendering::kDynamicFontCase;
        font->Core().m_FontData = std::move(data);
        font->Core().m_FontNames.emplace_back("DejaVu Sans");
        font->m_Texture = PPtr<Texture>(Produce<Texture2D>()->GetInstanceID());
        font->ActivateAfterLoad(kAwakeAddedOrCloned);
        return font;
    }

    // The texts of the entries logged with any of the flags since the fixture started.
    static std::vector<std::string> LoggedWith(std::uint32_t flags)
    {
        std::vector<std::string> texts;
        for (const LoggedEntry& entry : Logged())
            if ((entry.modeFlags & flags) != 0)
                texts.push_back(entry.text);
        return texts;
    }

    GfxDeviceNull m_Device;
    bool m_OwnsDevice = false;
    GraphicsCaps m_SavedCaps;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Assets;
};
