#pragma once

#include "Runtime/Core/Containers/BasicString.h"

// The download cache's configuration as cached file names need it: whether names are made per
// application, and the application text that the player settings provide for the cache,
// appended to a name when the flag is set.
struct DownloadCacheSettings
{
    bool perApplication = false;
    basic_string applicationText;
};
