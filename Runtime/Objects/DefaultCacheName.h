#pragma once

#include "Runtime/Core/Containers/BasicString.h"

// The folder name of the default asset cache.
basic_string DefaultCacheName();
