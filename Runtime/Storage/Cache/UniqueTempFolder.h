#pragma once

#include "Runtime/Core/Containers/BasicString.h"

// Creates a new folder named basePath followed by the 32 hexadecimal digits of a new GUID,
// through the file-system layer (so "mem:/" paths work as well as local ones). Up to
// `attempts` names are tried; the result is the folder made, or the empty text.
basic_string CreateUniqueTempFolder(const basic_string& basePath, int attempts);
