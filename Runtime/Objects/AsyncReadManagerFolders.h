#pragma once

#include "Runtime/Core/Containers/BasicString.h"

// The application folders that the scripting layer asks about. The platform folders come in
// from the shell (its documents and caches folders, the application's contents folder).

// The contents folder joined with "Data".
basic_string DataFolderFrom(const basic_string& contentsFolder);
// The persistent data and temporary cache folders: empty for an empty platform folder; the
// folder when it exists or could be created with its missing parents; otherwise empty.
basic_string ApplicationFolderFrom(const basic_string& platformFolder);

// The folder name of the download cache shared by all applications.
inline constexpr const char* kSharedCacheFolderName = "Shared";
