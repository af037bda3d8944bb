// Feeds arbitrary generation settings and UTF-16 text to the text generator over DejaVu Sans as a
// dynamic font. Aborts when a promise breaks (TextGeneratorFuzzInputs.h) or the font is missing.
// The seed corpus is tests/data/fuzz/text_generator.
#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FreeTypeLibrary.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextGeneratorFuzzInputs.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
template <class T>
T* Produce()
{
    Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    object->ResetToDefaults();
    return static_cast<T*>(object);
}

TextRendering::Font* StartWithFont()
{
    static GfxDeviceNull device;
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
    TextRendering::InitializeFreeType();
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.empty())
        std::abort();
    TextRendering::Font* font = Produce<TextRendering::Font>();
    font->m_FontSize = 16;
    font->Core().m_ConvertCase = TextRendering::kDynamicFontCase;
    font->Core().m_FontData = std::move(data);
    font->m_Texture = PPtr<Texture>(Produce<Texture2D>()->GetInstanceID());
    font->ActivateAfterLoad(kAwakeAddedOrCloned);
    return font;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TextRendering::Font* font = StartWithFont();
    ScopedLogCapture capture;
    if (ReadTextGeneratorFuzzInput(data, size, *font) == TextGeneratorFuzzResult::kBroken)
        std::abort();
    return 0;
}
