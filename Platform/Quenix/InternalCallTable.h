#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The runtime's table of internal calls: native functions that script code calls by name.
// A call is registered under its bare name, the namespace and class, "::" and the member
// ("VeltaEngine.Object::Destroy"), with no parameter list. Script code asks with the signature
// text of its wrapper ("VeltaEngine.Object::Destroy(VeltaEngine.Object,System.Single)"); the
// whole text is tried first and then the text before "(".
//
// Registration runs on one thread before the runtime starts, and lookups run after it; the
// table takes no lock. Lookups never raise and never allocate, and give null when nothing is
// registered under the text.

// How an Add went. Every refusal leaves the table as it was.
enum class InternalCallRegistration
{
    Added,
    RefusedNullName,
    RefusedNullFunction,
    // Empty, longer than kMaxInternalCallNameLength, without "::" between a non-empty class
    // and a non-empty member, with more than one "::", or holding a parameter list, a blank,
    // a comma or a control character.
    RefusedMalformedName,
    // Each name is registered once: a second registration of a name is refused and the first
    // one stays.
    RefusedDuplicate,
    // The table was sealed when the runtime started; no internal call is registered later.
    RefusedSealed,
};

// What a refusal means, for the message that reports it ("already registered", ...).
const char* InternalCallRegistrationText(InternalCallRegistration result);

inline constexpr std::size_t kMaxInternalCallNameLength = 1024;

class InternalCallTable
{
public:
    InternalCallTable();
    ~InternalCallTable();
    InternalCallTable(const InternalCallTable&) = delete;
    InternalCallTable& operator=(const InternalCallTable&) = delete;

    InternalCallRegistration Add(const char* name, const void* function);

    // The function registered under exactly this bare name; null when none (or for null).
    const void* Find(const char* name) const;
    // The function for a signature text: registered under the whole text, else under the text
    // before "("; null when neither is registered (or for null).
    const void* Resolve(const char* signature) const;

    // From now on every Add is refused.
    void Seal() { m_Sealed = true; }
    bool IsSealed() const { return m_Sealed; }

    std::size_t Count() const { return m_Entries.size(); }
    // Registrations refused so far, of any kind.
    std::size_t RefusedCount() const { return m_RefusedCount; }
    // The registered names in registration order; valid while the table lives.
    std::vector<const char*> Names() const;

    // The table that ScriptingAddInternalCall and quenix_resolve_internal_call use.
    static InternalCallTable& Process();

    // Makes another table the process table while it lives (tests register and resolve in a
    // table of their own this way). Scopes nest.
    class ScopedProcessTable
    {
    public:
        explicit ScopedProcessTable(InternalCallTable& table);
        ~ScopedProcessTable();
        ScopedProcessTable(const ScopedProcessTable&) = delete;
        ScopedProcessTable& operator=(const ScopedProcessTable&) = delete;

    private:
        InternalCallTable* m_Previous;
    };

private:
    struct Entry
    {
        std::unique_ptr<char[]> name;
        std::uint32_t length;
        const void* function;
    };
    // One probe slot: the high half of the name's hash, to skip most mismatches without
    // touching the entry, and the entry's index (kEmptySlot when free).
    struct Slot
    {
        std::uint32_t hashTag;
        std::uint32_t entry;
    };
    static constexpr std::uint32_t kEmptySlot = 0xffffffffu;

    const void* FindPrefix(const char* text, std::size_t length) const;
    void Insert(std::uint64_t hash, std::uint32_t entry);
    void Grow();

    std::vector<Slot> m_Slots;
    std::vector<Entry> m_Entries;
    std::size_t m_Mask = 0;
    std::size_t m_RefusedCount = 0;
    bool m_Sealed = false;
};

// The runtime's internal-call resolution for script-side wrappers: the function registered
// under the whole signature text, else under the text before "(", else null. No side effect.
const void* quenix_resolve_internal_call(const char* signature);
