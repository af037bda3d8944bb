#pragma once

#include <string>

class Object;

// Fills a Font's stored font data from a TrueType or OpenType file, which FreeType must be able
// to open. The font becomes dynamic (only dynamic fonts use the data), and one without names
// takes the file's family name.
bool FillFontData(Object& object, const std::string& path, std::string& error);
