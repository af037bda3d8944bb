#pragma once

#include "Runtime/Player/MessageText.h"

#include <cstdint>

// The tagged value that a queued script message carries to its method.
class MessageArgument
{
public:
    enum Type : std::int32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kText = 4,
        kArray = 5,
    };

    MessageArgument() = default;
    MessageArgument(const MessageArgument& other);
    MessageArgument(MessageArgument&& other) noexcept;
    ~MessageArgument();

    MessageArgument& operator=(const MessageArgument& other);
    MessageArgument& operator=(MessageArgument&& other) noexcept;

    static MessageArgument FromInteger(std::int32_t value);
    static MessageArgument FromFloat(float value);
    // The text as queued by PostScriptMessage: integer and float read -1.
    static MessageArgument FromText(const char* text);
    // count elements of type none with zero values, filled in through Element.
    static MessageArgument MakeArray(std::int32_t count);

    std::int32_t GetType() const { return m_Type; }
    std::int32_t Integer() const { return m_Integer; }
    float Float() const { return m_Float; }
    const MessageText& Text() const { return m_Text; }
    std::int32_t ArrayCount() const { return m_ArrayCount; }
    const MessageArgument& Element(std::int32_t index) const { return m_Elements[index]; }
    MessageArgument& Element(std::int32_t index) { return m_Elements[index]; }

private:
    void CopyArrayFrom(const MessageArgument& other);
    void ReleaseArray();

    std::int32_t m_Type = kNone;
    std::int32_t m_Integer = 0;
    float m_Float = 0.0f;
    MessageText m_Text;
    std::int32_t m_ArrayCount = 0;
    MessageArgument* m_Elements = nullptr;
};
