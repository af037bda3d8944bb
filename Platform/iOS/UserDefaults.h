#pragma once

#include "Platform/iOS/UserDefaultsValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A key of the store taken as little-endian 8-byte words (the last one zero-padded) and
// hashed once, so that a lookup neither copies nor rehashes it. Made from bytes, or from
// UTF-16 units when all of them are ASCII.
class UserDefaultsKey
{
public:
    explicit UserDefaultsKey(std::string_view key);
    // An unfilled key: fill it with AssignAscii before any use.
    UserDefaultsKey() = default;
    UserDefaultsKey(const UserDefaultsKey&) = delete;
    UserDefaultsKey& operator=(const UserDefaultsKey&) = delete;

    // Fills the key from ASCII units, each "replaced" by "replacement" (for a caller's own
    // spelling rule); false, leaving the key unusable, when a unit is not ASCII.
    bool AssignAscii(const char16_t* units, std::size_t length, char replaced, char replacement);

    std::size_t Length() const { return m_Length; }
    std::uint64_t Hash() const { return m_Hash; }
    // True when the stored key has exactly these bytes.
    bool Matches(std::string_view stored) const;

    static std::uint64_t HashOf(std::string_view key);

private:
    std::uint64_t* Words(std::size_t count)
    {
        if (count > kInlineWords)
            return LongWords(count);
        m_Words = m_Inline.data();
        return m_Inline.data();
    }
    std::uint64_t* LongWords(std::size_t count);
    void Finish();

    static constexpr std::size_t kInlineWords = 8;
    std::array<std::uint64_t, kInlineWords> m_Inline;
    std::vector<std::uint64_t> m_Long;
    const std::uint64_t* m_Words = m_Inline.data();
    std::size_t m_Length = 0;
    std::uint64_t m_Hash = 0;
};

// A user-defaults store: typed values by key, kept in memory and written to one file when
// synchronised. The file is a JSON document, replaced atomically (written beside it, then
// renamed over it), so a crash leaves the old or the new file, never half of one. A missing
// file is an empty store; a corrupt one is ignored with a warning and replaced at the next
// synchronisation. Thread-safe.
class UserDefaults
{
public:
    // Loads the store from the file (which need not exist yet).
    explicit UserDefaults(std::string filePath);

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's standard store, in the application's data folder; created on first
    // use.
    static UserDefaults& Standard();
    // Forgets the standard store without writing it, so that the next Standard() loads again
    // from the data folder current then.
    static void ResetStandard();
    // The file of the standard store in the current data folder.
    static std::string StandardFilePath();

    void Set(const std::string& key, UserDefaultsValue value);
    void SetInteger(const std::string& key, std::int64_t value);
    void SetBool(const std::string& key, bool value);
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, std::string value);

    std::optional<UserDefaultsValue> ValueForKey(std::string_view key) const;
    // The integer stored under the key with its encoding, without copying the entry; false when
    // the key holds no number.
    bool NumberForKey(std::string_view key, char& encoding, std::int64_t& integer) const;
    bool NumberForKey(const UserDefaultsKey& key, char& encoding, std::int64_t& integer) const;
    void Remove(const std::string& key);

    // Writes the pending changes to the file; true when nothing was pending or the file was
    // written. A failed write is reported as a warning and stays pending.
    bool Synchronize();

    const std::string& FilePath() const { return m_FilePath; }

private:
    using Values = std::map<std::string, UserDefaultsValue, std::less<>>;

    void Load();
    bool Write(const std::string& document);
    // Reads go through the hashed index; the ordered map keeps the file's key order.
    const UserDefaultsValue* Find(const UserDefaultsKey& key) const;
    void Index(Values::iterator entry);
    void RebuildIndex();

    const std::string m_FilePath;
    mutable std::mutex m_Mutex;
    Values m_Values;
    // An open-addressed table (linear probing, at most half full) of the map's nodes, which
    // never move; an empty slot has no entry. Removals rebuild it.
    struct Slot
    {
        std::uint64_t hash = 0;
        Values::value_type* entry = nullptr;
    };
    std::vector<Slot> m_Index;
    std::size_t m_Indexed = 0;
    bool m_Dirty = false;
};
