#include "Runtime/Web/TemporaryCacheDirectory.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Web/FileOperations.h"
#include "Runtime/Web/GuidText.h"

basic_string CreateTemporaryCacheDirectory(const basic_string& basePath, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const basic_string candidate = basePath + GuidToText(GenerateGuid());
        if (PathExists(candidate.c_str()))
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
