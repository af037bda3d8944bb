#include "Runtime/Player/InputManagerKeyNames.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace
{
using KeyNameTable = std::array<std::string, kKeyCodeCount>;

void NameRange(KeyNameTable& table, int first, int last, const char* format, int offset)
{
    char buffer[64];
    for (int code = first; code <= last; ++code)
    {
        std::snprintf(buffer, sizeof buffer, format, code - offset);
        table[std::size_t(code)] = buffer;
    }
}

void NameList(KeyNameTable& table, int first, std::initializer_list<const char*> names)
{
    int code = first;
    for (const char* name : names)
        table[std::size_t(code++)] = name;
}

KeyNameTable BuildKeyNameTable()
{
    KeyNameTable table;
    table[8] = "backspace";
    table[9] = "tab";
    table[12] = "clear";
    table[13] = "return";
    table[19] = "pause";
    table[27] = "escape";
    table[32] = "space";
    table[127] = "delete";
    for (int code = 33; code <= 122; ++code)
        if (code != 37 && (code <= 64 || code >= 91))
            table[std::size_t(code)] = std::string(1, char(code));
    NameRange(table, 160, 255, "world %d", 160);
    NameRange(table, 256, 265, "[%d]", 256);
    NameList(table, 266,
             {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals", "up", "down", "right", "left",
              "insert", "home", "end", "page up", "page down"});
    NameRange(table, 282, 296, "f%d", 281);
    NameList(table, 300, {"numlock",    "caps lock",    "scroll lock", "right shift", "left shift",
                          "right ctrl", "left ctrl",    "right alt",   "left alt",    "right cmd",
                          "left cmd",   "left super",   "right super", "alt gr",      "compose",
                          "help",       "print screen", "sys req",     "break",       "menu",
                          "power",      "euro",         "undo"});
    NameRange(table, 323, 329, "mouse %d", 323);
    NameRange(table, 330, 349, "joystick button %d", 330);
    char buffer[64];
    for (int joystick = 1; joystick <= 11; ++joystick)
        for (int button = 0; button < 20; ++button)
        {
            std::snprintf(buffer, sizeof buffer, "joystick %d button %d", joystick, button);
            table[std::size_t(330 + 20 * joystick + button)] = buffer;
        }
    return table;
}

const KeyNameTable& GetKeyNameTable()
{
    static const KeyNameTable table = BuildKeyNameTable();
    return table;
}

std::map<std::string, std::int32_t>* s_KeyNameMap = nullptr;
} // namespace

void CreateKeyNameMap()
{
    if (s_KeyNameMap != nullptr)
        return;
    s_KeyNameMap = new std::map<std::string, std::int32_t>();
    const KeyNameTable& table = GetKeyNameTable();
    for (std::int32_t code = 0; code < kKeyCodeCount; ++code)
        (*s_KeyNameMap)[table[std::size_t(code)]] = code;
}

void DestroyKeyNameMap()
{
    delete s_KeyNameMap;
    s_KeyNameMap = nullptr;
}

std::int32_t StringToKey(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    CreateKeyNameMap();
    const auto found = s_KeyNameMap->find(name);
    return found != s_KeyNameMap->end() ? found->second : 0;
}

basic_string KeyToString(std::int32_t code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return basic_string();
    return basic_string(GetKeyNameTable()[std::size_t(code)].c_str());
}

basic_string JoystickButtonName(std::int32_t joystick, std::int32_t button)
{
    char buffer[100];
    if (joystick == 0)
        std::snprintf(buffer, sizeof buffer, "joystick button %d", button);
    else
        std::snprintf(buffer, sizeof buffer, "joystick %d button %d", joystick, button);
    return basic_string(buffer);
}

std::int32_t JoystickButtonKey(std::int32_t joystick, std::int32_t button)
{
    return StringToKey(JoystickButtonName(joystick, button).c_str());
}
