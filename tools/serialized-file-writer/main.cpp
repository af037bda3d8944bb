// Writes a serialized file (format version 17) from a JSON source describing objects by class
// name; see README.md for the source format.

#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "tools/serialized-file-writer/SerializedFileSource.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: velta-serialized-file-writer <source.json> <output file>\n");
        return 1;
    }
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterModuleClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    std::string error;
    const bool written = WriteSerializedFileFromSource(argv[1], argv[2], error);
    CleanupObjectModel();
    if (!written)
        std::fprintf(stderr, "velta-serialized-file-writer: %s\n", error.c_str());
    return written ? 0 : 1;
}
