// Feeds arbitrary bytes to the stored 2D texture's read, in both byte orders, then reads every
// level and writes the texture again; aborts when a level lies outside the texels
// (TextureFuzzInputs.h). The seed corpus is tests/data/fuzz/texture2d.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFuzzInputs.h"

#include <cstdint>
#include <cstdlib>

namespace
{
bool StartObjectModel()
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterTextureClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    Texture::InitializeClass();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartObjectModel();
    (void)started;
    ScopedLogCapture capture;
    if (ReadTexture2DFuzzInput(data, size) == TextureFuzzResult::kBroken)
        std::abort();
    return 0;
}
