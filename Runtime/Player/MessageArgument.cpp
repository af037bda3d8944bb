#include "Runtime/Player/MessageArgument.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <new>
#include <utility>

MessageArgument::MessageArgument(const MessageArgument& other)
    : m_Type(other.m_Type), m_Integer(other.m_Integer), m_Float(other.m_Float), m_Text(other.m_Text)
{
    CopyArrayFrom(other);
}

MessageArgument::MessageArgument(MessageArgument&& other) noexcept
    : m_Type(other.m_Type), m_Integer(other.m_Integer), m_Float(other.m_Float),
      m_Text(std::move(other.m_Text)), m_ArrayCount(std::exchange(other.m_ArrayCount, 0)),
      m_Elements(std::exchange(other.m_Elements, nullptr))
{
}

MessageArgument::~MessageArgument()
{
    ReleaseArray();
}

MessageArgument& MessageArgument::operator=(const MessageArgument& other)
{
    if (this != &other)
    {
        MessageArgument copy(other);
        *this = std::move(copy);
    }
    return *this;
}

MessageArgument& MessageArgument::operator=(MessageArgument&& other) noexcept
{
    if (this != &other)
    {
        ReleaseArray();
        m_Type = other.m_Type;
        m_Integer = other.m_Integer;
        m_Float = other.m_Float;
        m_Text = std::move(other.m_Text);
        m_ArrayCount = std::exchange(other.m_ArrayCount, 0);
        m_Elements = std::exchange(other.m_Elements, nullptr);
    }
    return *this;
}

MessageArgument MessageArgument::FromInteger(std::int32_t value)
{
    MessageArgument argument;
    argument.m_Type = kInteger;
    argument.m_Integer = value;
    return argument;
}

MessageArgument MessageArgument::FromFloat(float value)
{
    MessageArgument argument;
    argument.m_Type = kFloat;
    argument.m_Float = value;
    return argument;
}

MessageArgument MessageArgument::FromText(const char* text)
{
    MessageArgument argument;
    argument.m_Type = kText;
    argument.m_Integer = -1;
    argument.m_Float = -1.0f;
    argument.m_Text = MessageText(text);
    return argument;
}

MessageArgument MessageArgument::MakeArray(std::int32_t count)
{
    MessageArgument argument;
    argument.m_Type = kArray;
    if (count <= 0)
        return argument;
    void* block = VELTA_MALLOC(kMemDefault, sizeof(MessageArgument) * std::size_t(count));
    argument.m_Elements = static_cast<MessageArgument*>(block);
    for (std::int32_t i = 0; i < count; ++i)
        new (argument.m_Elements + i) MessageArgument();
    argument.m_ArrayCount = count;
    return argument;
}

void MessageArgument::CopyArrayFrom(const MessageArgument& other)
{
    if (other.m_ArrayCount <= 0)
        return;
    void* block =
        VELTA_MALLOC(kMemDefault, sizeof(MessageArgument) * std::size_t(other.m_ArrayCount));
    m_Elements = static_cast<MessageArgument*>(block);
    for (std::int32_t i = 0; i < other.m_ArrayCount; ++i)
        new (m_Elements + i) MessageArgument(other.m_Elements[i]);
    m_ArrayCount = other.m_ArrayCount;
}

void MessageArgument::ReleaseArray()
{
    for (std::int32_t i = m_ArrayCount - 1; i >= 0; --i)
        m_Elements[i].~MessageArgument();
    VELTA_FREE(kMemDefault, m_Elements);
    m_Elements = nullptr;
    m_ArrayCount = 0;
}
