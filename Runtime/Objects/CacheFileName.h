#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

struct DownloadCacheSettings;

// The name under which a downloaded file is cached: 40 lower-case hexadecimal characters, the
// SHA-1 of the URL's file name (without its query), the application text when the cache is
// per application, and the version hash's text unless the hash is all zero. The hash's 16
// bytes are those of the two halves in memory order.
basic_string CachedFileNameForUrl(const DownloadCacheSettings& cache, const basic_string& url,
                                  std::uint64_t hashFirstHalf, std::uint64_t hashSecondHalf);
