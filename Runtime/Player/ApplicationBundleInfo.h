#pragma once

#include "Runtime/Player/PlatformServices.h"

// The installed application's facts for the connect client and the script properties: its
// identifier, version, store, install mode and device state, each filled on first use by the
// getters of PlatformServices.h and kept for the life of the process.
class ApplicationBundleInfo
{
public:
    // The record between engine start-up and shutdown, else null; never creates it.
    static PlatformInfoCache* Instance();
};
