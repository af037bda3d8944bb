#pragma once

#include <string>

// The folder under which the application keeps its own data (user defaults, keychain):
// $XDG_DATA_HOME/velta, else ~/.local/share/velta. A folder set with
// SetApplicationDataFolder takes its place (tests point it at a temporary folder); setting
// the empty text returns to the default.
std::string ApplicationDataFolder();
void SetApplicationDataFolder(const std::string& folder);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolderWithParents(const std::string& folder);
