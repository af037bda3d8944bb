#include "Runtime/Core/Utilities/EngineVersion.h"

#include "Runtime/Core/Utilities/VersionRecord.h"

namespace
{
constexpr const char* kEngineVersionText = "5.6.5f1";

// Parses the text while the static initializers run, so the record is ready before the
// engine starts; code that runs earlier still gets it through GetEngineVersion.
const VersionRecord& g_EngineVersionAtStartUp = GetEngineVersion();
} // namespace

const char* GetEngineVersionText()
{
    return kEngineVersionText;
}

const VersionRecord& GetEngineVersion()
{
    static const VersionRecord version = ParseVersion(kEngineVersionText);
    return version;
}
