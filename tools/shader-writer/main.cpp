// Writes a serialized file of Shader assets from readable shader sources; see README.md.

#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "tools/shader-writer/ShaderAssetFile.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: velta-shader-writer <output file> <shader source>...\n");
        return 1;
    }
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterModuleClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    ShaderTagRegistry::Initialize();
    ShaderKeywordRegistry::Initialize();
    const std::vector<std::string> sources(argv + 2, argv + argc);
    std::string error;
    const bool written = WriteShaderAssetFile(sources, argv[1], error);
    ShaderKeywordRegistry::Cleanup();
    ShaderTagRegistry::Cleanup();
    CleanupObjectModel();
    if (!written)
        std::fprintf(stderr, "velta-shader-writer: %s\n", error.c_str());
    return written ? 0 : 1;
}
