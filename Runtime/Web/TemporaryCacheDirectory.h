#pragma once

#include "Runtime/Core/Containers/BasicString.h"

// Creates a fresh folder named basePath followed directly by a new GUID text, trying at most
// `attempts` names; returns its path, or the empty text when every try failed.
basic_string CreateTemporaryCacheDirectory(const basic_string& basePath, int attempts);
