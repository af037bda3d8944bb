#include "Platform/iOS/UrlOpening.h"

#include "Platform/iOS/Application.h"

#include <SDL_misc.h>

namespace
{
std::vector<std::string> s_Opened;

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeCharacter(char c)
{
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}
} // namespace

bool IsWellFormedUrl(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !IsAsciiLetter(text[0]) ||
        colon + 1 == text.size())
        return false;
    for (std::size_t i = 1; i < colon; ++i)
        if (!IsSchemeCharacter(text[i]))
            return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f')
            return false;
    return true;
}

bool OpenSystemUrl(const std::string& text)
{
    if (!IsWellFormedUrl(text))
        return false;
    s_Opened.push_back(text);
    const Application* application = Application::Shared();
    if (application != nullptr && !application->IsHeadless())
        SDL_OpenURL(text.c_str());
    return true;
}

const std::vector<std::string>& OpenedSystemUrls()
{
    return s_Opened;
}

void ForgetOpenedSystemUrls()
{
    s_Opened.clear();
}
