// Feeds arbitrary bytes to the shader asset's read, in both byte orders, then looks up and
// parses every variant's program data entry; aborts when an entry lies outside the kept
// program data (ShaderFuzzInputs.h). The seed corpus is tests/data/fuzz/shader_asset.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderFuzzInputs.h"

#include <cstdint>
#include <cstdlib>

namespace
{
bool StartObjectModel()
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterShaderClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartObjectModel();
    (void)started;
    ScopedLogCapture capture;
    if (ReadShaderAssetFuzzInput(data, size) == ShaderFuzzResult::kBroken)
        std::abort();
    return 0;
}
