#include "Platform/Quenix/InternalCallTable.h"

#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace
{
// The table is kept at most half full, so that a miss ends after a probe or two.
constexpr std::size_t kInitialSlots = 64;

std::uint64_t HashName(const char* text, std::size_t length)
{
    return XXH3_64bits(text, length);
}

std::uint32_t TagOf(std::uint64_t hash)
{
    return static_cast<std::uint32_t>(hash >> 32);
}

bool IsForbiddenNameCharacter(unsigned char c)
{
    return c <= ' ' || c == 0x7f || c == '(' || c == ')' || c == ',';
}

// "Namespace.Class::Member": one "::" with text on both sides, no parameter list.
bool IsWellFormedName(const char* name, std::size_t length)
{
    if (length == 0 || length > kMaxInternalCallNameLength)
        return false;
    for (std::size_t i = 0; i < length; ++i)
    {
        if (IsForbiddenNameCharacter(static_cast<unsigned char>(name[i])))
            return false;
    }
    const char* separator = std::strstr(name, "::");
    if (separator == nullptr || separator == name || separator + 2 == name + length)
        return false;
    return std::strstr(separator + 2, "::") == nullptr && separator[2] != ':';
}

InternalCallTable* g_ProcessTableOverride = nullptr;
} // namespace

const char* InternalCallRegistrationText(InternalCallRegistration result)
{
    switch (result)
    {
    case InternalCallRegistration::Added:
        return "added";
    case InternalCallRegistration::RefusedNullName:
        return "the name is null";
    case InternalCallRegistration::RefusedNullFunction:
        return "the function is null";
    case InternalCallRegistration::RefusedMalformedName:
        return "the name is not of the form \"Namespace.Class::Member\" without a parameter list";
    case InternalCallRegistration::RefusedDuplicate:
        return "the name is already registered";
    case InternalCallRegistration::RefusedSealed:
        return "the runtime has started; internal calls are registered before it starts";
    }
    return "unknown result";
}

InternalCallTable::InternalCallTable()
    : m_Slots(kInitialSlots, Slot{0, kEmptySlot}), m_Mask(kInitialSlots - 1)
{
}

InternalCallTable::~InternalCallTable() = default;

InternalCallRegistration InternalCallTable::Add(const char* name, const void* function)
{
    InternalCallRegistration result = InternalCallRegistration::Added;
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    if (m_Sealed)
        result = InternalCallRegistration::RefusedSealed;
    else if (name == nullptr)
        result = InternalCallRegistration::RefusedNullName;
    else if (function == nullptr)
        result = InternalCallRegistration::RefusedNullFunction;
    else if (!IsWellFormedName(name, length))
        result = InternalCallRegistration::RefusedMalformedName;
    else if (FindPrefix(name, length) != nullptr)
        result = InternalCallRegistration::RefusedDuplicate;
    if (result != InternalCallRegistration::Added)
    {
        ++m_RefusedCount;
        return result;
    }

    if ((m_Entries.size() + 1) * 2 > m_Slots.size())
        Grow();
    Entry entry{std::make_unique<char[]>(length + 1), static_cast<std::uint32_t>(length), function};
    std::memcpy(entry.name.get(), name, length + 1);
    m_Entries.push_back(std::move(entry));
    Insert(HashName(name, length), static_cast<std::uint32_t>(m_Entries.size() - 1));
    return result;
}

const void* InternalCallTable::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    return FindPrefix(name, std::strlen(name));
}

const void* InternalCallTable::Resolve(const char* signature) const
{
    if (signature == nullptr)
        return nullptr;
    // Registered names hold no "(", so the whole text can only match when it has none; then
    // the whole text and the text before "(" are the same, and one probe answers both tries.
    const char* end = strchrnul(signature, '(');
    return FindPrefix(signature, static_cast<std::size_t>(end - signature));
}

const void* InternalCallTable::FindPrefix(const char* text, std::size_t length) const
{
    const std::uint64_t hash = HashName(text, length);
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t index = hash & m_Mask;; index = (index + 1) & m_Mask)
    {
        const Slot slot = m_Slots[index];
        if (slot.entry == kEmptySlot)
            return nullptr;
        if (slot.hashTag != tag)
            continue;
        const Entry& entry = m_Entries[slot.entry];
        if (entry.length == length && std::memcmp(entry.name.get(), text, length) == 0)
            return entry.function;
    }
}

void InternalCallTable::Insert(std::uint64_t hash, std::uint32_t entry)
{
    std::size_t index = hash & m_Mask;
    while (m_Slots[index].entry != kEmptySlot)
        index = (index + 1) & m_Mask;
    m_Slots[index] = Slot{TagOf(hash), entry};
}

void InternalCallTable::Grow()
{
    m_Slots.assign(m_Slots.size() * 2, Slot{0, kEmptySlot});
    m_Mask = m_Slots.size() - 1;
    for (std::uint32_t i = 0; i < m_Entries.size(); ++i)
        Insert(HashName(m_Entries[i].name.get(), m_Entries[i].length), i);
}

std::vector<const char*> InternalCallTable::Names() const
{
    std::vector<const char*> names;
    names.reserve(m_Entries.size());
    for (const Entry& entry : m_Entries)
        names.push_back(entry.name.get());
    return names;
}

InternalCallTable& InternalCallTable::Process()
{
    if (g_ProcessTableOverride != nullptr)
        return *g_ProcessTableOverride;
    static InternalCallTable table;
    return table;
}

InternalCallTable::ScopedProcessTable::ScopedProcessTable(InternalCallTable& table)
    : m_Previous(g_ProcessTableOverride)
{
    g_ProcessTableOverride = &table;
}

InternalCallTable::ScopedProcessTable::~ScopedProcessTable()
{
    g_ProcessTableOverride = m_Previous;
}

const void* quenix_resolve_internal_call(const char* signature)
{
    return InternalCallTable::Process().Resolve(signature);
}
