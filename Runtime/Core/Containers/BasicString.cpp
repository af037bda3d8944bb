#include "Runtime/Core/Containers/BasicString.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
constexpr size_t kBlockAlignment = 16;

size_t TextLength(const char* text)
{
    return text != nullptr ? std::strlen(text) : 0;
}

void CopyChars(char* destination, const char* source, size_t count)
{
    if (count != 0)
        std::memmove(destination, source, count);
}
} // namespace

basic_string::basic_string()
{
    InitEmpty(kMemString);
}

basic_string::basic_string(MemLabelIdentifier label)
{
    InitEmpty(label);
}

basic_string::basic_string(const char* text)
{
    InitEmpty(kMemString);
    AssignChars(text, TextLength(text));
}

basic_string::basic_string(const char* chars, size_t count, MemLabelIdentifier label)
{
    InitEmpty(label);
    AssignChars(chars, count);
}

basic_string::basic_string(const basic_string& other)
{
    InitEmpty(other.m_Label);
    Assign(other);
}

basic_string::basic_string(basic_string&& other) noexcept
    : m_Data(other.m_Data), m_Storage(other.m_Storage), m_Size(other.m_Size), m_Label(other.m_Label)
{
    other.InitEmpty(other.m_Label);
}

basic_string::~basic_string()
{
    Destroy();
}

basic_string& basic_string::operator=(const basic_string& other)
{
    Assign(other);
    return *this;
}

basic_string& basic_string::operator=(basic_string&& other) noexcept
{
    if (this == &other)
        return *this;
    // A string keeps the label it was made with, so only a block of the same label can be
    // taken over; otherwise the characters are copied.
    if (other.m_Label != m_Label)
    {
        Assign(other);
        return *this;
    }
    Destroy();
    m_Data = other.m_Data;
    m_Storage = other.m_Storage;
    m_Size = other.m_Size;
    other.InitEmpty(other.m_Label);
    return *this;
}

basic_string& basic_string::operator=(const char* text)
{
    AssignChars(text, TextLength(text));
    return *this;
}

basic_string& basic_string::operator+=(const basic_string& other)
{
    Append(other.c_str(), other.size());
    return *this;
}

basic_string& basic_string::operator+=(const char* text)
{
    Append(text, TextLength(text));
    return *this;
}

basic_string& basic_string::operator+=(char c)
{
    Append(&c, 1);
    return *this;
}

basic_string basic_string::FromCString(const char* text)
{
    return basic_string(text);
}

basic_string basic_string::FromCStringWithLabel(const char* text, MemLabelIdentifier label)
{
    basic_string result(label);
    result.AssignChars(text, TextLength(text));
    return result;
}

basic_string basic_string::CopyConstruct(const basic_string& other)
{
    return basic_string(other);
}

basic_string basic_string::CopyConstructWithLabel(const basic_string& other,
                                                  MemLabelIdentifier label)
{
    basic_string result(label);
    result.Assign(other);
    return result;
}

basic_string basic_string::Substring(const basic_string& source, size_t position, size_t count)
{
    position = std::min(position, source.m_Size);
    count = std::min(count, source.m_Size - position);
    return basic_string(source.c_str() + position, count, source.m_Label);
}

basic_string basic_string::Concat(const basic_string& a, const basic_string& b)
{
    basic_string result(a.m_Label);
    result.Reserve(a.m_Size + b.m_Size);
    result.AssignChars(a.c_str(), a.m_Size);
    result.Append(b.c_str(), b.m_Size);
    return result;
}

basic_string basic_string::ConcatCString(const basic_string& a, const char* b)
{
    const size_t length = TextLength(b);
    basic_string result(a.m_Label);
    result.Reserve(a.m_Size + length);
    result.AssignChars(a.c_str(), a.m_Size);
    result.Append(b, length);
    return result;
}

basic_string basic_string::CStringConcat(const char* a, const basic_string& b)
{
    const size_t length = TextLength(a);
    basic_string result(b.m_Label);
    result.Reserve(length + b.m_Size);
    result.AssignChars(a, length);
    result.Append(b.c_str(), b.m_Size);
    return result;
}

void basic_string::AssignChars(const char* chars, size_t count)
{
    // Characters of the string's own text move to the front. A borrowed text is never written
    // to, so it takes the copying path below (which leaves the borrowed characters alone).
    if (!IsBorrowed() && HoldsPointer(chars))
    {
        const size_t offset = static_cast<size_t>(chars - c_str());
        count = std::min(count, m_Size - offset);
        CopyChars(CharsForWriting(), chars, count);
        TerminateAt(count);
        return;
    }
    if (!IsBorrowed() && capacity() >= count)
    {
        CopyChars(CharsForWriting(), chars, count);
        TerminateAt(count);
        return;
    }
    if (IsOwned())
        FreeBlock();
    if (count <= kInlineCapacity)
    {
        m_Data = nullptr;
    }
    else
    {
        m_Data = AllocateBlock(count);
        m_Storage.capacity = count;
    }
    CopyChars(CharsForWriting(), chars, count);
    TerminateAt(count);
}

void basic_string::Assign(const basic_string& other)
{
    if (this == &other)
        return;
    if (other.IsBorrowed())
        AssignExternal(other.m_Data, other.m_Size);
    else
        AssignChars(other.c_str(), other.m_Size);
}

void basic_string::AssignExternal(const char* chars, size_t count)
{
    if (IsOwned())
        FreeBlock();
    m_Data = const_cast<char*>(chars);
    m_Storage.capacity = 0;
    m_Size = count;
}

void basic_string::AssignRange(const char* first, const char* last)
{
    const size_t count = static_cast<size_t>(last - first);
    // A range of the string's own text would be freed before it is read.
    if (!HoldsPointer(first))
        Deallocate();
    AssignChars(first, count);
}

void basic_string::Append(const char* chars, size_t count)
{
    if (count == 0)
        return;
    const size_t oldSize = m_Size;
    const bool fromOwnText = HoldsPointer(chars);
    const size_t offset = fromOwnText ? static_cast<size_t>(chars - c_str()) : 0;
    if (fromOwnText)
        count = std::min(count, oldSize - offset);
    if (count == 0)
        return;
    Resize(oldSize + count, true);
    const char* source = fromOwnText ? c_str() + offset : chars;
    CopyChars(CharsForWriting() + oldSize, source, count);
}

void basic_string::Resize(size_t count, bool growByDoubling)
{
    // Shrinking must not write the NUL into characters that belong to someone else.
    if (IsBorrowed() && count <= m_Size)
        TakeOwnership();
    const size_t available = capacity();
    if (available < count)
        Reserve(growByDoubling && count < 2 * available ? 2 * available : count);
    TerminateAt(count);
}

void basic_string::Reserve(size_t count)
{
    count = std::max(count, m_Size);
    if (IsInline())
    {
        if (count <= kInlineCapacity)
            return;
        char* block = AllocateBlock(count);
        std::memcpy(block, m_Storage.inlineChars, m_Size + 1);
        m_Data = block;
        m_Storage.capacity = count;
        return;
    }
    if (IsOwned())
    {
        if (count > kInlineCapacity)
        {
            if (count != m_Storage.capacity)
            {
                m_Data = static_cast<char*>(
                    VELTA_REALLOC_ALIGNED(m_Label, m_Data, count + 1, kBlockAlignment));
                m_Storage.capacity = count;
            }
            return;
        }
        char* block = m_Data;
        std::memcpy(m_Storage.inlineChars, block, m_Size + 1);
        m_Data = nullptr;
        VELTA_FREE(m_Label, block);
        return;
    }
    // Borrowed: the characters need not be NUL-terminated, so the NUL is written, not copied.
    const char* borrowed = m_Data;
    if (count <= kInlineCapacity)
    {
        m_Data = nullptr;
    }
    else
    {
        m_Data = AllocateBlock(count);
        m_Storage.capacity = count;
    }
    CopyChars(CharsForWriting(), borrowed, m_Size);
    TerminateAt(m_Size);
}

void basic_string::EnsureCapacity(size_t count)
{
    if (count >= capacity())
        Reserve(count);
}

void basic_string::Deallocate()
{
    Destroy();
    InitEmpty(m_Label);
}

void basic_string::Erase(size_t position, size_t count)
{
    position = std::min(position, m_Size);
    count = std::min(count, m_Size - position);
    if (count == 0)
        return;
    TakeOwnership();
    char* chars = CharsForWriting();
    CopyChars(chars + position, chars + position + count, m_Size - position - count);
    TerminateAt(m_Size - count);
}

size_t basic_string::Find(const char* chars, size_t start, size_t count) const
{
    if (start > m_Size)
        return npos;
    if (count == 0)
        return start;
    const std::string_view text(c_str(), m_Size);
    return text.find(std::string_view(chars, count), start);
}

size_t basic_string::Find(const char* text, size_t start) const
{
    return Find(text, start, TextLength(text));
}

size_t basic_string::Find(char c, size_t start) const
{
    return Find(&c, start, 1);
}

int basic_string::Compare(const basic_string& other) const
{
    const size_t common = std::min(m_Size, other.m_Size);
    const int bytes = common != 0 ? std::memcmp(c_str(), other.c_str(), common) : 0;
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    if (m_Size == other.m_Size)
        return 0;
    return m_Size < other.m_Size ? -1 : 1;
}

int basic_string::Compare(const char* text) const
{
    basic_string borrowed;
    borrowed.AssignExternal(text, TextLength(text));
    return Compare(borrowed);
}

bool basic_string::Equals(const basic_string& other) const
{
    return m_Size == other.m_Size &&
           (m_Size == 0 || std::memcmp(c_str(), other.c_str(), m_Size) == 0);
}

bool basic_string::Equals(const char* text) const
{
    const size_t length = TextLength(text);
    return m_Size == length && (length == 0 || std::memcmp(c_str(), text, length) == 0);
}

char* basic_string::MutableData()
{
    TakeOwnership();
    return CharsForWriting();
}

char* basic_string::End()
{
    return MutableData() + m_Size;
}

size_t basic_string::capacity() const
{
    if (IsInline())
        return kInlineCapacity;
    return IsBorrowed() ? m_Size : m_Storage.capacity;
}

void basic_string::Destroy()
{
    if (IsOwned())
        FreeBlock();
}

void basic_string::InitEmpty(MemLabelIdentifier label)
{
    m_Data = nullptr;
    std::memset(m_Storage.inlineChars, 0, sizeof(m_Storage.inlineChars));
    m_Size = 0;
    m_Label = label;
}

void basic_string::TakeOwnership()
{
    if (IsBorrowed())
        Reserve(m_Size);
}

void basic_string::TerminateAt(size_t count)
{
    CharsForWriting()[count] = '\0';
    m_Size = count;
}

bool basic_string::HoldsPointer(const char* chars) const
{
    const char* text = c_str();
    return chars != nullptr && chars >= text && chars <= text + m_Size;
}

char* basic_string::AllocateBlock(size_t count) const
{
    return static_cast<char*>(VELTA_MALLOC_ALIGNED(m_Label, count + 1, kBlockAlignment));
}

void basic_string::FreeBlock()
{
    VELTA_FREE(m_Label, m_Data);
    m_Data = nullptr;
}

bool operator==(const basic_string& a, const basic_string& b)
{
    return a.Equals(b);
}

bool operator==(const basic_string& a, const char* b)
{
    return a.Equals(b);
}

bool operator<(const basic_string& a, const basic_string& b)
{
    return a.Less(b);
}

basic_string operator+(const basic_string& a, const basic_string& b)
{
    return basic_string::Concat(a, b);
}

basic_string operator+(const basic_string& a, const char* b)
{
    return basic_string::ConcatCString(a, b);
}

basic_string operator+(const char* a, const basic_string& b)
{
    return basic_string::CStringConcat(a, b);
}
