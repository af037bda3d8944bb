// Writes the built-in resources file from its manifest; see README.md.

#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "tools/builtin-resources-writer/BuiltinResourcesFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: velta-builtin-resources-writer <manifest.json> <output file>\n");
        return 1;
    }
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterModuleClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    ShaderTagRegistry::Initialize();
    ShaderKeywordRegistry::Initialize();
    std::string error;
    const bool written = WriteBuiltinResourcesFile(argv[1], argv[2], error);
    ShaderKeywordRegistry::Cleanup();
    ShaderTagRegistry::Cleanup();
    CleanupObjectModel();
    if (!written)
        std::fprintf(stderr, "velta-builtin-resources-writer: %s\n", error.c_str());
    return written ? 0 : 1;
}
