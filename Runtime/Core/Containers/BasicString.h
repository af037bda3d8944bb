#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>

// The engine's byte string (UTF-8 text). Its storage is in one of three states:
// - inline: up to 15 characters and their NUL inside the string itself, no allocation;
// - owned: a heap block of capacity + 1 bytes, 16-byte aligned, allocated with the label;
// - borrowed: characters that belong to someone else, referred to without a copy. A borrowed
//   text need not be NUL-terminated; any change first copies it into storage of its own.
class basic_string
{
public:
    static constexpr size_t kInlineCapacity = 15;
    static constexpr size_t npos = static_cast<size_t>(-1);

    // There is deliberately no two-argument constructor: a label is a plain integer, so
    // (text, label) and (chars, count) could not be told apart. Use FromCStringWithLabel,
    // CopyConstructWithLabel or the three-argument form.
    basic_string();
    explicit basic_string(MemLabelIdentifier label);
    basic_string(const char* text);
    basic_string(const char* chars, size_t count, MemLabelIdentifier label);
    // Takes the other's label; a borrowed other gives another borrowed string.
    basic_string(const basic_string& other);
    basic_string(basic_string&& other) noexcept;
    ~basic_string();

    basic_string& operator=(const basic_string& other);
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const char* text);
    basic_string& operator+=(const basic_string& other);
    basic_string& operator+=(const char* text);
    basic_string& operator+=(char c);

    static basic_string FromCString(const char* text);
    static basic_string FromCStringWithLabel(const char* text, MemLabelIdentifier label);
    static basic_string CopyConstruct(const basic_string& other);
    static basic_string CopyConstructWithLabel(const basic_string& other, MemLabelIdentifier label);
    // The count is clipped to the characters after the position; the source's label.
    static basic_string Substring(const basic_string& source, size_t position, size_t count = npos);
    // The first operand's label.
    static basic_string Concat(const basic_string& a, const basic_string& b);
    // The string's label.
    static basic_string ConcatCString(const basic_string& a, const char* b);
    static basic_string CStringConcat(const char* a, const basic_string& b);

    void AssignChars(const char* chars, size_t count);
    void Assign(const basic_string& other);
    // Refers to count characters at chars without copying them; chars must outlive the use.
    void AssignExternal(const char* chars, size_t count);
    void AssignRange(const char* first, const char* last);
    void Append(const char* chars, size_t count);

    // New characters between the old and the new size are not initialised.
    void Resize(size_t count, bool growByDoubling = false);
    void Reserve(size_t count);
    void EnsureCapacity(size_t count);
    // Frees the heap block and leaves an empty inline string.
    void Deallocate();

    void Erase(size_t position, size_t count = npos);

    // The position of the first occurrence at or after start, npos when there is none.
    size_t Find(const char* chars, size_t start, size_t count) const;
    size_t Find(const char* text, size_t start = 0) const;
    size_t Find(char c, size_t start = 0) const;

    // Byte-wise over unsigned bytes; equal prefixes order by length.
    int Compare(const basic_string& other) const;
    int Compare(const char* text) const;
    bool Less(const basic_string& other) const { return Compare(other) < 0; }
    bool Equals(const basic_string& other) const;
    bool Equals(const char* text) const;

    // For writing: a borrowed string first takes its characters into storage of its own.
    char* MutableData();
    char* End();

    const char* c_str() const { return m_Data != nullptr ? m_Data : m_Storage.inlineChars; }
    const char* data() const { return c_str(); }
    size_t size() const { return m_Size; }
    size_t length() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    // 15 inline, the block's capacity when owned, the size when borrowed.
    size_t capacity() const;
    const char* begin() const { return c_str(); }
    const char* end() const { return c_str() + m_Size; }
    char operator[](size_t index) const { return c_str()[index]; }
    char& operator[](size_t index) { return MutableData()[index]; }

    MemLabelIdentifier GetLabel() const { return m_Label; }
    bool IsInline() const { return m_Data == nullptr; }
    bool IsBorrowed() const { return m_Data != nullptr && m_Storage.capacity == 0; }
    bool IsOwned() const { return m_Data != nullptr && m_Storage.capacity != 0; }

private:
    void Destroy();
    void InitEmpty(MemLabelIdentifier label);
    void TakeOwnership();
    void TerminateAt(size_t count);
    bool HoldsPointer(const char* chars) const;
    char* CharsForWriting() { return m_Data != nullptr ? m_Data : m_Storage.inlineChars; }
    char* AllocateBlock(size_t count) const;
    void FreeBlock();

    char* m_Data;
    union Storage
    {
        size_t capacity;
        char inlineChars[kInlineCapacity + 1];
    } m_Storage;
    size_t m_Size;
    MemLabelIdentifier m_Label;
};

bool operator==(const basic_string& a, const basic_string& b);
bool operator==(const basic_string& a, const char* b);
bool operator<(const basic_string& a, const basic_string& b);
basic_string operator+(const basic_string& a, const basic_string& b);
basic_string operator+(const basic_string& a, const char* b);
basic_string operator+(const char* a, const basic_string& b);
