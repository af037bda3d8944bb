#pragma once

// The graphics settings live with the cameras; this name stays for code that still includes it.
#include "Runtime/Camera/GraphicsSettings.h"
