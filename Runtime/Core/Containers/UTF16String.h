#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstdint>

// A UTF-16 text handed to text layout and immediate-mode GUI code: 16-bit units, not
// NUL-terminated. When the holder owns its units it allocated them with its label and frees
// them; otherwise it refers to units that belong to someone else.
class UTF16String
{
public:
    // Labelled kMemUTF16String.
    UTF16String();
    ~UTF16String() { Destroy(); }

    UTF16String(const UTF16String&) = delete;
    UTF16String& operator=(const UTF16String&) = delete;
    UTF16String(UTF16String&& other) noexcept;
    UTF16String& operator=(UTF16String&& other) noexcept;

    // Converts the NUL-terminated UTF-8 text into owned units. An empty text leaves the holder
    // empty; a text with an illegal UTF-8 sequence gives owned units of length 0.
    // Labelled kMemUTF16String when no label is given.
    void FromUtf8(const char* text);
    void FromUtf8(const char* text, MemLabelIdentifier label);
    // Owned copy of exactly the other's units; an empty other leaves the holder empty.
    void Copy(const UTF16String& other);
    void Copy(const UTF16String& other, MemLabelIdentifier label);
    // Frees the units when owned and leaves the holder empty.
    void Destroy();

    const uint16_t* Data() const { return m_Data; }
    int32_t Length() const { return m_Length; }
    bool IsOwned() const { return m_Owned; }
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    uint16_t* m_Data = nullptr;
    int32_t m_Length = 0;
    bool m_Owned = false;
    MemLabelIdentifier m_Label;
};

// Converts `length` bytes of UTF-8 into at most `length` UTF-16 units; returns the number of
// units written, or -1 when the bytes hold an illegal sequence (overlong forms, surrogates,
// values above U+10FFFF, stray or missing continuation bytes).
int32_t ConvertUtf8ToUtf16(const char* text, int32_t length, uint16_t* units);
