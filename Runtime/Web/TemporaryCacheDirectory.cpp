#include "Runtime/Web/TemporaryCacheDirectory.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/GUID.h"
#include "Runtime/Web/FileOperations.h"

basic_string CreateTemporaryCacheDirectory(const basic_string& basePath, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        GUID guid;
        NewGUID(guid);
        const basic_string candidate = basePath + GUIDText(guid);
        if (PathExists(candidate))
        {
            WarningString(FormatString("Temporary cache directory '%s' exists", candidate.c_str()));
            continue;
        }
        if (!CreateSingleDirectory(candidate.c_str()))
        {
            WarningString(
                FormatString("Failed to create temporary cache directory '%s'", candidate.c_str()));
            continue;
        }
        return candidate;
    }
    return basic_string();
}
