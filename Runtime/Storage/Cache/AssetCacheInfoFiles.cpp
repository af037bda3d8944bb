#include "Runtime/Storage/Cache/AssetCacheInfoFiles.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Storage/Cache/AssetCacheFolders.h"
#include "Runtime/Storage/FileSystem/FileSystemTypes.h"
#include "Runtime/Storage/Files/FileHandle.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <cerrno>
#include <cstdlib>

namespace
{
constexpr const char* kInfoFileName = "__info";

// Writes the whole text; false when the file does not open or takes fewer bytes.
bool WriteInfoFile(const basic_string& path, const basic_string& text)
{
    ChangeFileFlags(path, 0x0A, 0x0A);
    FileHandle file;
    if (!file.Open(path, kFileOpenWrite, FileHandle::kOpenRetry))
        return false;
    const bool written = file.Write(text.c_str(), text.size());
    return file.Close() && written;
}

bool ReadInfoLines(const basic_string& path, std::vector<basic_string>& lines)
{
    basic_string contents;
    if (!RegularFileExists(path) || !ReadWholeFileToString(contents, path))
        return false;
    lines = SplitByChar(contents.c_str(), contents.size(), '\n');
    return true;
}

// A whole line of decimal digits (with an optional sign) as a number.
bool ParseDecimal(const basic_string& line, long long* value)
{
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(line.c_str(), &end, 10);
    if (end == line.c_str() || *end != '\0' || errno == ERANGE)
        return false;
    *value = parsed;
    return true;
}
} // namespace

void WriteCacheIndex(AssetCache& cache, bool refresh)
{
    const basic_string folder = cache.FolderPath(basic_string(), false);
    if (folder.empty() || !FolderExists(folder))
        return;
    if (refresh)
        cache.SetExpirationTime(CacheTimeNow() + cache.GetExpirationDelay());
    const basic_string text =
        FormatString("%llu\n%d\n%llu\n", static_cast<unsigned long long>(cache.GetExpirationTime()),
                     1, static_cast<unsigned long long>(cache.OldestEntryTime()));
    WriteInfoFile(AppendPathName(folder, kInfoFileName), text);
}

void ReadCacheRootInfo(const basic_string& folder, std::uint64_t* expiration)
{
    std::vector<basic_string> lines;
    long long value = 0;
    if (ReadInfoLines(AppendPathName(folder, kInfoFileName), lines) && !lines.empty() &&
        ParseDecimal(lines[0], &value) && value >= 0)
        *expiration = static_cast<std::uint64_t>(value);
}

std::uint32_t WriteEntryInfo(const basic_string& entryFolder,
                             const std::vector<basic_string>& fileNames, std::uint64_t time)
{
    basic_string text = FormatString("%i\n%i\n%i\n", -1, static_cast<int>(time),
                                     static_cast<int>(fileNames.size()));
    for (const basic_string& name : fileNames)
    {
        text += name;
        text += '\n';
    }
    if (!WriteInfoFile(AppendPathName(entryFolder, kInfoFileName), text))
        return 0;
    return static_cast<std::uint32_t>(text.size());
}

std::uint32_t WriteEntryInfoNow(const basic_string& entryFolder,
                                const std::vector<basic_string>& fileNames)
{
    return WriteEntryInfo(entryFolder, fileNames, CacheTimeNow());
}

bool ReadEntryInfo(const basic_string& entryFolder, std::uint64_t* lastUseTime,
                   std::vector<basic_string>* fileNames)
{
    std::vector<basic_string> lines;
    if (!ReadInfoLines(AppendPathName(entryFolder, kInfoFileName), lines))
        return false;
    long long marker = 0;
    long long time = 0;
    long long count = 0;
    if (lines.size() < 3 || !ParseDecimal(lines[0], &marker) || marker >= 0 ||
        !ParseDecimal(lines[2], &count) || count < 0)
        return false;
    if (fileNames != nullptr)
    {
        // The names must all be there; a count of 0 needs a line after it all the same.
        const size_t names = lines.size() - 3;
        if (names < static_cast<size_t>(count) || (count == 0 && names == 0))
            return false;
        fileNames->assign(lines.begin() + 3, lines.begin() + 3 + count);
    }
    if (lastUseTime != nullptr)
        *lastUseTime =
            ParseDecimal(lines[1], &time) && time > 0 ? static_cast<std::uint64_t>(time) : 0;
    return true;
}
