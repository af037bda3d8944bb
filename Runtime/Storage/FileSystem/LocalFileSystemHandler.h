#pragma once

#include "Runtime/Storage/FileSystem/FileSystemHandler.h"

// The handler of the device's own file system; the registry's default handler.
class LocalFileSystemHandler : public FileSystemHandler
{
};
