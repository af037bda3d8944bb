#pragma once

// The application's folders and the device facts the local file system asks the shell for,
// answered from the Linux environment. Texts stay valid for the life of the process (a
// folder's text is replaced only when the application data folder is moved, as tests do).

// The folder of the running executable.
const char* ShellBundlePath();
// Documents, Library and Library/Caches under the application data folder; created when
// missing.
const char* ShellDocumentsPath();
const char* ShellLibraryPath();
const char* ShellCachesPath();
// With exclude, marks the file to be left out of device backups (an extended attribute);
// without, removes the mark. True when the system call succeeded.
bool ShellSetExcludedFromBackup(const char* path, bool exclude);
// The hardware name of the machine.
const char* ShellDeviceModel();
// The processors online; 0 when unknown.
int ShellProcessorCount();
