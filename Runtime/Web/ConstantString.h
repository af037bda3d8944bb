#pragma once

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

// A shared engine text: either an entry of the built-in pool of common strings (not owned) or a
// reference-counted heap copy whose header holds {reference count, label}. Copies of a handle
// share the text; the last release frees it with the label it was allocated with.
// The pool's texts are named variables rather than string literals: a literal may exist once
// per translation unit (sanitizers keep them apart), while a pooled text must have one address
// in the whole program, since pool membership is decided by address.
inline constexpr char kConstantStringEmpty[] = "";

class ConstantString
{
public:
    ConstantString() = default;
    ~ConstantString() { Release(); }

    ConstantString(const ConstantString& other) { AssignShared(other); }
    ConstantString& operator=(const ConstantString& other)
    {
        if (this != &other)
            AssignShared(other);
        return *this;
    }

    // Releases the old text, then points at the pool's entry for a common text or at a new
    // copy with count 1 allocated with the label.
    void Assign(const char* text, MemLabelIdentifier label)
    {
        if (text == nullptr)
            text = "";
        if (const char* pooled = FindCommonString(text))
        {
            Release();
            m_Text = pooled;
            return;
        }
        const std::size_t length = std::strlen(text);
        void* block = LabelAllocate(sizeof(Header) + length + 1, alignof(Header), label,
                                    kAllocateOptionNone, __FILE__, __LINE__);
        Header* header = new (block) Header{{1}, label};
        char* chars = reinterpret_cast<char*>(header + 1);
        std::memcpy(chars, text, length + 1);
        // Copy before releasing: the text may be our own.
        Release();
        m_Text = chars;
    }

    // Shares the other's text.
    void AssignShared(const ConstantString& other)
    {
        if (other.m_Text == m_Text)
            return;
        if (!IsPooled(other.m_Text))
            HeaderOf(other.m_Text)->referenceCount.fetch_add(1, std::memory_order_relaxed);
        Release();
        m_Text = other.m_Text;
    }

    void Clear() { Release(); }

    // Drops this handle's reference; the handle then holds the pool's empty text.
    void Release()
    {
        if (!IsPooled(m_Text))
        {
            Header* header = HeaderOf(m_Text);
            if (header->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            {
                const MemLabelIdentifier label = header->label;
                header->~Header();
                LabelFree(header, label);
            }
        }
        m_Text = CommonStrings()[0];
    }

    const char* c_str() const { return m_Text; }
    bool empty() const { return m_Text[0] == '\0'; }
    bool IsPooledText() const { return IsPooled(m_Text); }

    // Pointer equality for two pooled texts, else byte-wise.
    bool Equals(const char* text) const
    {
        if (text == nullptr)
            text = "";
        if (text == m_Text)
            return true;
        return std::strcmp(m_Text, text) == 0;
    }
    bool operator==(const char* text) const { return Equals(text); }

private:
    struct Header
    {
        std::atomic<std::int32_t> referenceCount;
        MemLabelIdentifier label;
    };

    static constexpr std::size_t kCommonStringCount = 1;

    // The built-in pool; it holds the empty text.
    static const char* const* CommonStrings()
    {
        static const char* const pool[kCommonStringCount] = {kConstantStringEmpty};
        return pool;
    }

    static const char* FindCommonString(const char* text)
    {
        for (std::size_t i = 0; i < kCommonStringCount; ++i)
            if (std::strcmp(CommonStrings()[i], text) == 0)
                return CommonStrings()[i];
        return nullptr;
    }

    static bool IsPooled(const char* text)
    {
        for (std::size_t i = 0; i < kCommonStringCount; ++i)
            if (CommonStrings()[i] == text)
                return true;
        return false;
    }

    static Header* HeaderOf(const char* text)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(text)) - 1;
    }

    const char* m_Text = CommonStrings()[0];
};
