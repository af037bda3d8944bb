#include "Platform/iOS/Pasteboard.h"

#include <SDL.h>

namespace
{
std::string& ProcessPasteboard()
{
    static std::string text;
    return text;
}

bool HasDesktopClipboard()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
} // namespace

void SetPasteboardString(const std::string& utf8)
{
    if (HasDesktopClipboard() && SDL_SetClipboardText(utf8.c_str()) == 0)
        return;
    ProcessPasteboard() = utf8;
}

std::string PasteboardString()
{
    if (!HasDesktopClipboard())
        return ProcessPasteboard();
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    SDL_free(text);
    return result;
}
