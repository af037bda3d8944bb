#pragma once

#include "Platform/Metal/MTLFunction.h"
#include "Platform/Metal/MTLObject.h"

#include <string>
#include <vector>

class NSError;

class MTLCompileOptions : public MTLObject
{
public:
    bool fastMathEnabled = true;
};

// The entry points compiled from one shader text, one module each.
class MTLLibrary : public MTLObject
{
public:
    explicit MTLLibrary(std::vector<MTLRef<MTLFunction>> functions)
        : m_Functions(std::move(functions))
    {
    }

    // Translates and compiles a shader text, which needs no device (the device's
    // newLibraryWithSource does this). Null when the text has errors; `*error` (autoreleased)
    // then gives them, and with a library any warnings.
    static MTLLibrary* NewWithSource(const char* source, NSError** error);

    // A new reference to the entry point of that name, or null.
    MTLFunction* newFunctionWithName(const char* name) const;
    std::vector<std::string> functionNames() const;

private:
    std::vector<MTLRef<MTLFunction>> m_Functions;
};
