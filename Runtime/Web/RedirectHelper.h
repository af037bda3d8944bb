#pragma once

#include <cstdint>

// The redirect limit of a request and the redirects it followed. A limit of -1 means none:
// the limit is compared with the count as an unsigned number.
class RedirectHelper
{
public:
    static constexpr std::int32_t kDefaultRedirectLimit = 32;
    static constexpr std::int32_t kMaximumRedirectLimit = 128;

    // 29 for a limit above 128 or, taken unsigned, below the redirects already followed;
    // otherwise stores it (a negative limit as -1) and answers 0.
    int SetRedirectLimit(std::int32_t limit);
    // 0 for a status that is no redirect; otherwise counts it and answers 18 once the count
    // exceeds the limit.
    int CountRedirect(std::int64_t status);
    // 302 and 303 continue with GET.
    static bool ForcesGet(std::int64_t status) { return status == 302 || status == 303; }

    std::int32_t GetRedirectLimit() const { return m_RedirectLimit; }
    std::uint32_t GetRedirectCount() const { return m_RedirectCount; }

private:
    std::int32_t m_RedirectLimit = kDefaultRedirectLimit;
    std::uint32_t m_RedirectCount = 0;
};
