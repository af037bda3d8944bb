#pragma once

#include <cstdint>
#include <set>
#include <string>

// The messages of the shader compiler's output, kept sorted and without repeats.
struct ShaderError
{
    std::string message;
    std::string file;
    std::string detail;
    std::int32_t line = -1;
    std::int32_t platform = 0;
    std::uint8_t warning = 0;
    std::uint8_t runtime = 0;

    // By the warning byte, the detail text, the platform, the line, then the message.
    friend bool operator<(const ShaderError& a, const ShaderError& b);
};

class ShaderErrors
{
public:
    static void AddError(ShaderErrors& errors, const char* message, std::int32_t platform,
                         std::uint8_t warning);
    const std::set<ShaderError>& GetErrors() const { return m_Errors; }

private:
    std::set<ShaderError> m_Errors;
};
