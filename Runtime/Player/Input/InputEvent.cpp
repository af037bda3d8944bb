#include "Runtime/Player/Input/InputEvent.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstring>
#include <utility>

namespace
{
char* CopyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(VELTA_MALLOC(kMemInput, size));
    std::memcpy(copy, text, size);
    return copy;
}
} // namespace

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), position(other.position), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keyCode(other.keyCode), display(other.display), flag(other.flag),
      commandName(CopyText(other.commandName))
{
}

InputEvent::InputEvent(InputEvent&& other) noexcept
    : type(other.type), position(other.position), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keyCode(other.keyCode), display(other.display), flag(other.flag),
      commandName(std::exchange(other.commandName, nullptr))
{
}

InputEvent::~InputEvent()
{
    VELTA_FREE(kMemInput, commandName);
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this != &other)
    {
        InputEvent copy(other);
        *this = std::move(copy);
    }
    return *this;
}

InputEvent& InputEvent::operator=(InputEvent&& other) noexcept
{
    if (this != &other)
    {
        VELTA_FREE(kMemInput, commandName);
        type = other.type;
        position = other.position;
        delta = other.delta;
        button = other.button;
        modifiers = other.modifiers;
        pressure = other.pressure;
        clickCount = other.clickCount;
        character = other.character;
        keyCode = other.keyCode;
        display = other.display;
        flag = other.flag;
        commandName = std::exchange(other.commandName, nullptr);
    }
    return *this;
}

void InputEvent::SetCommandName(const char* name)
{
    char* copy = CopyText(name);
    VELTA_FREE(kMemInput, commandName);
    commandName = copy;
}
