#pragma once

class PlayerCommandLine;

// One run of the player on a data folder: start-up with the global managers and the first
// scene, the frames the command line asks for, the summary and the shutdown. Returns the
// process exit code: 0; 1 when the content could not be run (the data folder, the global
// managers or the first scene cannot be loaded, or a fatal error was logged; a line names the
// file); 128 + the signal number when SIGINT or SIGTERM ended the frames.
int RunPlayerSession(const PlayerCommandLine& commandLine, const char* executablePath);

// Whether the exit code is that of a run that a quit signal ended (in order).
bool PlayerSessionEndedBySignal(int exitCode);

// The folder the player reads when none is given: the bundled sample content, found as the
// "data" folder beside the executable or above it.
const char* DefaultDataFolder(const char* executablePath);
