#include "Runtime/Web/TemporaryCachePath.h"

namespace
{
basic_string& TemporaryCachePathStorage()
{
    static basic_string path;
    return path;
}
} // namespace

basic_string GetTemporaryCachePath()
{
    return basic_string(TemporaryCachePathStorage());
}

void SetTemporaryCachePath(const basic_string& path)
{
    // Copied, never borrowed: the caller's characters need not outlive the process.
    TemporaryCachePathStorage().AssignChars(path.c_str(), path.size());
}
