#include "Platform/iOS/UserDefaults.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/UserDefaultsDocument.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

constexpr std::uint64_t kHashPositionStep = 0xC2B2AE3D27D4EB4Full;

// The words' terms are independent of each other (one product each, offset by the word's
// position), so a key's hash costs about one multiplication however long it is.
std::uint64_t WordTerm(std::uint64_t word, std::size_t index)
{
    return (word + index * kHashPositionStep) * kHashMultiplier;
}

std::uint64_t FinishHash(std::uint64_t sum)
{
    sum ^= sum >> 32;
    sum *= kHashMultiplier;
    return sum ^ (sum >> 29);
}

std::size_t WordCount(std::size_t length)
{
    return (length + 7) / 8;
}

// The index-th word of the bytes, the last one zero-padded.
std::uint64_t WordAt(const char* bytes, std::size_t length, std::size_t index)
{
    const std::size_t at = index * 8;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, std::min<std::size_t>(8, length - at));
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

std::mutex s_StandardMutex;
std::unique_ptr<UserDefaults> s_Standard;
// The standard store once made, read without the mutex on every later use.
std::atomic<UserDefaults*> s_StandardPointer{nullptr};

constexpr const char* kStandardFileName = "UserDefaults.json";

std::string ParentFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// The whole file, or nothing when it cannot be opened. `exists` tells the two apart.
std::string ReadWholeFile(const std::string& path, bool& exists)
{
    std::string contents;
    FILE* file = std::fopen(path.c_str(), "rb");
    exists = file != nullptr;
    if (file == nullptr)
        return contents;
    char buffer[8192];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, count);
    std::fclose(file);
    return contents;
}

bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += std::size_t(result);
    }
    return true;
}
} // namespace

UserDefaults::UserDefaults(std::string filePath) : m_FilePath(std::move(filePath))
{
    Load();
}

UserDefaultsKey::UserDefaultsKey(std::string_view key)
{
    const std::size_t count = WordCount(key.size());
    std::uint64_t* words = Words(count);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = WordAt(key.data(), key.size(), i);
    m_Length = key.size();
    Finish();
}

bool UserDefaultsKey::AssignAscii(const char16_t* units, std::size_t length, char replaced,
                                  char replacement)
{
    const std::size_t count = WordCount(length);
    std::uint64_t* words = Words(count);
    const std::size_t whole = length / 8;
    std::uint64_t seen = 0;
    std::uint64_t sum = length;
#if defined(__SSE2__)
    // Eight units at a time: the replaced ones swapped, then the low bytes packed into one word.
    const __m128i replacedUnits = _mm_set1_epi16(static_cast<short>(replaced));
    const __m128i swapUnits = _mm_set1_epi16(static_cast<short>(replaced ^ replacement));
    __m128i seenUnits = _mm_setzero_si128();
    for (std::size_t i = 0; i < whole; ++i)
    {
        __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i * 8));
        seenUnits = _mm_or_si128(seenUnits, eight);
        eight =
            _mm_xor_si128(eight, _mm_and_si128(_mm_cmpeq_epi16(eight, replacedUnits), swapUnits));
        const auto word =
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(eight, eight)));
        words[i] = word;
        sum += WordTerm(word, i);
    }
    seen |= static_cast<std::uint64_t>(_mm_cvtsi128_si64(seenUnits)) |
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(seenUnits, seenUnits)));
    constexpr std::size_t kFirstUnpacked = 1;
#else
    if constexpr (std::endian::native == std::endian::little)
    {
        // Eight units at a time: the low bytes of the units packed into one word, then each
        // byte equal to the replaced one swapped (both are ASCII, so the byte test is exact).
        constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kSevenBits = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t replacedBytes = kOnes * static_cast<unsigned char>(replaced);
        const std::uint64_t swap =
            static_cast<unsigned char>(replaced) ^ static_cast<unsigned char>(replacement);
        for (std::size_t i = 0; i < whole; ++i)
        {
            std::uint64_t low = 0;
            std::uint64_t high = 0;
            std::memcpy(&low, units + i * 8, 8);
            std::memcpy(&high, units + i * 8 + 4, 8);
            seen |= low | high;
            low &= kLowBytes;
            low = (low | (low >> 8)) & 0x0000FFFF0000FFFFull;
            low = (low | (low >> 16)) & 0xFFFFFFFFull;
            high &= kLowBytes;
            high = (high | (high >> 8)) & 0x0000FFFF0000FFFFull;
            high = (high | (high >> 16)) & 0xFFFFFFFFull;
            std::uint64_t word = low | (high << 32);
            const std::uint64_t differs = word ^ replacedBytes;
            const std::uint64_t equal =
                ~(((differs & kSevenBits) + kSevenBits) | differs) & ~kSevenBits;
            word ^= (equal >> 7) * swap;
            words[i] = word;
            sum += WordTerm(word, i);
        }
    }
    constexpr std::size_t kFirstUnpacked = std::endian::native == std::endian::little ? 1 : 0;
#endif
    for (std::size_t i = kFirstUnpacked * whole; i < count; ++i)
    {
        const std::size_t at = i * 8;
        const std::size_t end = std::min<std::size_t>(at + 8, length);
        std::uint64_t word = 0;
        for (std::size_t unit = at; unit < end; ++unit)
        {
            const char16_t value = units[unit];
            seen |= value;
            const std::uint64_t byte = value == static_cast<char16_t>(replaced)
                                           ? static_cast<unsigned char>(replacement)
                                           : (value & 0xFFu);
            word |= byte << (8 * (unit - at));
        }
        words[i] = word;
        sum += WordTerm(word, i);
    }
    m_Length = length;
    m_Hash = FinishHash(sum);
    return (seen & 0xFF80FF80FF80FF80ull) == 0;
}

bool UserDefaultsKey::Matches(std::string_view stored) const
{
    if (stored.size() != m_Length)
        return false;
    const std::size_t whole = m_Length / 8;
    for (std::size_t i = 0; i < whole; ++i)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, stored.data() + i * 8, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        if (word != m_Words[i])
            return false;
    }
    if (whole * 8 == m_Length)
        return true;
    std::uint64_t tail = 0;
    for (std::size_t at = whole * 8; at < m_Length; ++at)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(stored[at]))
                << (8 * (at - whole * 8));
    return tail == m_Words[whole];
}

std::uint64_t UserDefaultsKey::HashOf(std::string_view key)
{
    std::uint64_t sum = key.size();
    const std::size_t count = WordCount(key.size());
    for (std::size_t i = 0; i < count; ++i)
        sum += WordTerm(WordAt(key.data(), key.size(), i), i);
    return FinishHash(sum);
}

std::uint64_t* UserDefaultsKey::LongWords(std::size_t count)
{
    m_Long.assign(count, 0);
    m_Words = m_Long.data();
    return m_Long.data();
}

void UserDefaultsKey::Finish()
{
    std::uint64_t sum = m_Length;
    const std::size_t count = WordCount(m_Length);
    for (std::size_t i = 0; i < count; ++i)
        sum += WordTerm(m_Words[i], i);
    m_Hash = FinishHash(sum);
}

UserDefaults& UserDefaults::Standard()
{
    if (UserDefaults* made = s_StandardPointer.load(std::memory_order_acquire))
        return *made;
    std::lock_guard<std::mutex> lock(s_StandardMutex);
    if (!s_Standard)
    {
        s_Standard = std::make_unique<UserDefaults>(StandardFilePath());
        s_StandardPointer.store(s_Standard.get(), std::memory_order_release);
    }
    return *s_Standard;
}

void UserDefaults::ResetStandard()
{
    std::lock_guard<std::mutex> lock(s_StandardMutex);
    s_StandardPointer.store(nullptr, std::memory_order_release);
    s_Standard.reset();
}

std::string UserDefaults::StandardFilePath()
{
    return ApplicationDataFolder() + "/" + kStandardFileName;
}

void UserDefaults::Set(const std::string& key, UserDefaultsValue value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto [entry, inserted] = m_Values.insert_or_assign(key, std::move(value));
    if (inserted)
        Index(entry);
    m_Dirty = true;
}

void UserDefaults::SetInteger(const std::string& key, std::int64_t value)
{
    Set(key, UserDefaultsValue::Integer(value));
}

void UserDefaults::SetBool(const std::string& key, bool value)
{
    Set(key, UserDefaultsValue::Boolean(value));
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    Set(key, UserDefaultsValue::Float(value));
}

void UserDefaults::SetDouble(const std::string& key, double value)
{
    Set(key, UserDefaultsValue::Double(value));
}

void UserDefaults::SetString(const std::string& key, std::string value)
{
    Set(key, UserDefaultsValue::String(std::move(value)));
}

std::optional<UserDefaultsValue> UserDefaults::ValueForKey(std::string_view key) const
{
    const UserDefaultsKey probe(key);
    std::lock_guard<std::mutex> lock(m_Mutex);
    const UserDefaultsValue* found = Find(probe);
    if (found == nullptr)
        return std::nullopt;
    return *found;
}

bool UserDefaults::NumberForKey(std::string_view key, char& encoding, std::int64_t& integer) const
{
    return NumberForKey(UserDefaultsKey(key), encoding, integer);
}

bool UserDefaults::NumberForKey(const UserDefaultsKey& key, char& encoding,
                                std::int64_t& integer) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const UserDefaultsValue* found = Find(key);
    if (found == nullptr || !found->IsNumber())
        return false;
    encoding = found->NumberEncoding();
    integer = found->integer;
    return true;
}

void UserDefaults::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto entry = m_Values.find(key);
    if (entry == m_Values.end())
        return;
    m_Values.erase(entry);
    RebuildIndex();
    m_Dirty = true;
}

bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Dirty)
        return true;
    if (!Write(WriteUserDefaultsDocument(m_Values)))
        return false;
    m_Dirty = false;
    return true;
}

const UserDefaultsValue* UserDefaults::Find(const UserDefaultsKey& key) const
{
    if (m_Index.empty())
        return nullptr;
    const std::size_t mask = m_Index.size() - 1;
    for (std::size_t at = key.Hash() & mask;; at = (at + 1) & mask)
    {
        const Slot& slot = m_Index[at];
        if (slot.entry == nullptr)
            return nullptr;
        if (slot.hash == key.Hash() && key.Matches(slot.entry->first))
            return &slot.entry->second;
    }
}

void UserDefaults::Index(Values::iterator entry)
{
    if ((m_Indexed + 1) * 2 > m_Index.size())
    {
        RebuildIndex();
        return;
    }
    const std::uint64_t hash = UserDefaultsKey::HashOf(entry->first);
    const std::size_t mask = m_Index.size() - 1;
    std::size_t at = hash & mask;
    while (m_Index[at].entry != nullptr)
        at = (at + 1) & mask;
    m_Index[at] = Slot{hash, &*entry};
    ++m_Indexed;
}

void UserDefaults::RebuildIndex()
{
    const std::size_t capacity =
        std::max<std::size_t>(16, std::bit_ceil((m_Values.size() + 1) * 2));
    m_Index.assign(capacity, Slot{});
    m_Indexed = 0;
    const std::size_t mask = capacity - 1;
    for (auto& entry : m_Values)
    {
        const std::uint64_t hash = UserDefaultsKey::HashOf(entry.first);
        std::size_t at = hash & mask;
        while (m_Index[at].entry != nullptr)
            at = (at + 1) & mask;
        m_Index[at] = Slot{hash, &entry};
        ++m_Indexed;
    }
}

void UserDefaults::Load()
{
    bool exists = false;
    const std::string contents = ReadWholeFile(m_FilePath, exists);
    if (!exists)
        return;
    std::string error;
    const bool read = ReadUserDefaultsDocument(contents, m_Values, error);
    RebuildIndex();
    if (read)
        return;
    WarningString(FormatString("The preferences file '%s' is corrupt (%s); it is ignored and will "
                               "be replaced.",
                               m_FilePath.c_str(), error.c_str()));
    // Pending, so that the next synchronisation replaces the unreadable file.
    m_Dirty = true;
}

bool UserDefaults::Write(const std::string& document)
{
    const std::string folder = ParentFolderOf(m_FilePath);
    const std::string temporary = m_FilePath + ".tmp-" + std::to_string(getpid());
    const bool folderReady = folder.empty() || CreateFolderWithParents(folder);
    int descriptor = folderReady
                         ? ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
                         : -1;
    bool written = descriptor >= 0 && WriteAll(descriptor, document) && ::fsync(descriptor) == 0;
    if (descriptor >= 0 && ::close(descriptor) != 0)
        written = false;
    if (written && std::rename(temporary.c_str(), m_FilePath.c_str()) == 0)
        return true;
    const int cause = errno;
    if (descriptor >= 0)
        ::unlink(temporary.c_str());
    WarningString(FormatString("Could not write the preferences file '%s': %s", m_FilePath.c_str(),
                               std::strerror(cause)));
    return false;
}
