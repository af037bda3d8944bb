#pragma once

#include "Runtime/Core/Containers/BasicString.h"

// The process-wide temporary cache folder, empty until start-up sets it. Set once during
// start-up; it takes no lock.
basic_string GetTemporaryCachePath();
void SetTemporaryCachePath(const basic_string& path);
