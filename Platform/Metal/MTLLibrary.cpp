#include "Platform/Metal/MTLLibrary.h"

#include <cstring>

MTLFunction* MTLLibrary::newFunctionWithName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& function : m_Functions)
        if (std::strcmp(function->name(), name) == 0)
            return Retain(function.get());
    return nullptr;
}

std::vector<std::string> MTLLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const auto& function : m_Functions)
        names.emplace_back(function->name());
    return names;
}
