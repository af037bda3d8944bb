// Feeds arbitrary bytes to the stored font's read, in both byte orders, then activates the font,
// lays out rich text with it and writes it again; then opens the same bytes as a font file
// through FreeType and renders glyphs in every style. Aborts when a promise breaks
// (FontFuzzInputs.h). The seed corpus is tests/data/fuzz/font.
#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/FontFuzzInputs.h"
#include "Runtime/Text/FreeTypeLibrary.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Textures/TextureClassRegistration.h"

#include <cstdint>
#include <cstdlib>

namespace
{
bool StartObjectModel()
{
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterMeshClasses();
    RegisterTextureClasses();
    RegisterShaderClasses();
    RegisterCameraOverlayClasses();
    RegisterTextRenderingModuleClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    TextRendering::InitializeFreeType();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartObjectModel();
    (void)started;
    ScopedLogCapture capture;
    if (ReadFontFuzzInput(data, size) == FontFuzzResult::kBroken)
        std::abort();
    return 0;
}
