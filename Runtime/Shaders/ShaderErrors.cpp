#include "Runtime/Shaders/ShaderErrors.h"

#include <tuple>

bool operator<(const ShaderError& a, const ShaderError& b)
{
    return std::tie(a.warning, a.detail, a.platform, a.line, a.message) <
           std::tie(b.warning, b.detail, b.platform, b.line, b.message);
}

void ShaderErrors::AddError(ShaderErrors& errors, const char* message, std::int32_t platform,
                            std::uint8_t warning)
{
    ShaderError error;
    error.message = message != nullptr ? message : "";
    error.platform = platform;
    error.warning = warning;
    errors.m_Errors.insert(std::move(error));
}
