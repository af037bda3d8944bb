#include "Runtime/Player/MessageText.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstring>
#include <utility>

MessageText::MessageText(const char* text)
{
    if (text != nullptr)
        CopyFrom(text, static_cast<std::uint32_t>(std::strlen(text)));
}

MessageText::MessageText(const char* chars, std::uint32_t length)
{
    CopyFrom(chars, length);
}

MessageText::MessageText(const MessageText& other)
{
    CopyFrom(other.m_Chars, other.m_Length);
}

MessageText::MessageText(MessageText&& other) noexcept
    : m_Length(std::exchange(other.m_Length, 0)), m_Chars(std::exchange(other.m_Chars, nullptr))
{
}

MessageText::~MessageText()
{
    Release();
}

MessageText& MessageText::operator=(const MessageText& other)
{
    if (this != &other)
    {
        MessageText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

MessageText& MessageText::operator=(MessageText&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_Length = std::exchange(other.m_Length, 0);
        m_Chars = std::exchange(other.m_Chars, nullptr);
    }
    return *this;
}

void MessageText::CopyFrom(const char* chars, std::uint32_t length)
{
    if (chars == nullptr || length == 0)
        return;
    m_Chars = static_cast<char*>(VELTA_MALLOC(kMemDefault, std::size_t(length) + 1));
    std::memcpy(m_Chars, chars, length);
    m_Chars[length] = '\0';
    m_Length = length;
}

void MessageText::Release()
{
    VELTA_FREE(kMemDefault, m_Chars);
    m_Chars = nullptr;
    m_Length = 0;
}
