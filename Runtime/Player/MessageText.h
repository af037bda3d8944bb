#pragma once

#include <cstdint>

// A length-prefixed text owned by a queued script message: a heap copy of the characters with
// a terminating NUL, or no block at all when the text is empty.
class MessageText
{
public:
    MessageText() = default;
    // A null text is stored as empty.
    explicit MessageText(const char* text);
    MessageText(const char* chars, std::uint32_t length);
    MessageText(const MessageText& other);
    MessageText(MessageText&& other) noexcept;
    ~MessageText();

    MessageText& operator=(const MessageText& other);
    MessageText& operator=(MessageText&& other) noexcept;

    std::uint32_t Length() const { return m_Length; }
    // Null when empty.
    const char* Chars() const { return m_Chars; }
    // Never null.
    const char* CString() const { return m_Chars != nullptr ? m_Chars : ""; }

private:
    void CopyFrom(const char* chars, std::uint32_t length);
    void Release();

    std::uint32_t m_Length = 0;
    char* m_Chars = nullptr;
};
