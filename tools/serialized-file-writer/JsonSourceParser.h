#pragma once

#include <rapidjson/document.h>

#include <string>

// Parses the JSON text of a writer source without recursion, so that any depth of nesting
// ends in a result rather than a stack overflow. False with "line L, column C: reason" in
// error when the text is not JSON; columns count characters, both from 1.
bool ParseJsonSource(const std::string& text, rapidjson::Document& document, std::string& error);
