#include "Runtime/Web/Cloud/RestResponseFuzzInput.h"

#include "Runtime/Web/Cloud/WWWRestClient.h"

#include <cstring>
#include <string>

using VeltaEngine::CloudWebService::WWWRestClient;
using VeltaEngine::CloudWebService::WWWRestHeaderMap;

bool ParseRestResponseFuzzInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::string headerText = bytes.substr(0, split);
    const bool hasError = split != std::string::npos;
    const std::string errorText = hasError ? bytes.substr(split + 1) : std::string();
    std::uint32_t code = 0;
    WWWRestHeaderMap headers;
    WWWRestClient::ParseResponseText(headerText.c_str(), hasError ? errorText.c_str() : nullptr,
                                     404, code, headers);
    for (const auto& [name, value] : headers)
    {
        for (char c : std::string(name.c_str(), name.size()))
            if ((c >= 'a' && c <= 'z') || c == '\n')
                return false;
        if (std::strchr(value.c_str(), '\n') != nullptr)
            return false;
    }
    const bool errorGiven = hasError && !errorText.empty() && errorText[0] != '\0';
    return errorGiven || code != 0;
}
