#include "Runtime/Web/RedirectHelper.h"

#include "Runtime/Web/StatusHelper.h"
#include "Runtime/Web/WebRequestErrors.h"

int RedirectHelper::SetRedirectLimit(std::int32_t limit)
{
    if (limit > kMaximumRedirectLimit || static_cast<std::uint32_t>(limit) < m_RedirectCount)
        return kWebErrorRedirectLimitInvalid;
    m_RedirectLimit = limit < 0 ? -1 : limit;
    return kWebErrorOK;
}

int RedirectHelper::CountRedirect(std::int64_t status)
{
    // Compared unsigned, a status of -1 is no redirect.
    const std::uint64_t code = static_cast<std::uint64_t>(status);
    if (!IsRedirectStatusCode(code > 308 ? 0 : std::int64_t(code)))
        return kWebErrorOK;
    ++m_RedirectCount;
    if (m_RedirectLimit != -1 && m_RedirectCount > static_cast<std::uint32_t>(m_RedirectLimit))
        return kWebErrorTooManyRedirects;
    return kWebErrorOK;
}
