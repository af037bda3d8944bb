#pragma once

#include "Platform/iOS/UserDefaultsValue.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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
    void Remove(const std::string& key);

    // Writes the pending changes to the file; true when nothing was pending or the file was
    // written. A failed write is reported as a warning and stays pending.
    bool Synchronize();

    const std::string& FilePath() const { return m_FilePath; }

private:
    void Load();
    bool Write(const std::string& document);

    const std::string m_FilePath;
    mutable std::mutex m_Mutex;
    std::map<std::string, UserDefaultsValue, std::less<>> m_Values;
    bool m_Dirty = false;
};
