#include "Runtime/Web/StatusHelper.h"

bool IsRedirectStatusCode(std::int64_t status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

bool StatusHelper::IsFinalStatus() const
{
    if (IsRedirectStatus())
        return false;
    return m_StatusCode != 100 && m_StatusCode != 101;
}
