#pragma once

#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <vector>

// The text classes started on the null device (FreeType with them), with DejaVu Sans read for
// dynamic fonts. The plain FreeType baselines open the same bytes with a library of their own.
struct BenchTextWorld
{
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    GfxDeviceNull device;
    std::vector<char> fontData;
    std::vector<Object*> objects;

    BenchTextWorld()
    {
        SetGfxDevice(&device);
        GetGraphicsCaps().maxTextureSize = 4096;
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterMeshClasses();
        RegisterTextureClasses();
        RegisterShaderClasses();
        RegisterCameraOverlayClasses();
        RegisterTextRenderingModuleClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        GetTypeRegistry()->InitializeAllClasses();
        std::ifstream file(kFontPath, std::ios::binary);
        fontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ~BenchTextWorld()
    {
        TextRendering::TextMeshGenerator::Flush();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DeleteObjectAndFree(*it);
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    template <class T>
    T* Produce()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        object->ResetToDefaults();
        objects.push_back(object);
        return static_cast<T*>(object);
    }

    // A dynamic DejaVu Sans font of the size with a glyph texture of its own.
    TextRendering::Font* MakeFont(std::int32_t size)
    {
        auto* font = Produce<TextRendering::Font>();
        font->m_FontSize = size;
        font->Core().m_ConvertCase = TextRendering::kDynamicFontCase;
        font->Core().m_FontData = fontData;
        font->m_Texture = PPtr<Texture>(Produce<Texture2D>()->GetInstanceID());
        font->ActivateAfterLoad(kAwakeAddedOrCloned);
        return font;
    }
    // A face of the bytes in a FreeType library of the caller's; null when it does not open.
    FT_Face OpenPlainFace(FT_Library& library) const
    {
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return nullptr;
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(fontData.data()),
                               FT_Long(fontData.size()), 0, &face) != 0)
            return nullptr;
        return face;
    }
    void Release(Object* object)
    {
        std::erase(objects, object);
        DeleteObjectAndFree(object);
    }
};
