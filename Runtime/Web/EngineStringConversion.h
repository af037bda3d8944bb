#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <string>

// An engine text with the same bytes as the standard string, allocated with the label.
basic_string StdStringToEngineString(const std::string& text, MemLabelIdentifier label);
