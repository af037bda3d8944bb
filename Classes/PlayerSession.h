#pragma once

class PlayerCommandLine;

// One run of the player on a data folder: start-up with the global managers and the first
// scene, the frames the command line asks for, the summary and the shutdown. Returns the
// process exit code: 0, or 1 when the data folder, the global managers or the first scene
// cannot be loaded (one line names the file).
int RunPlayerSession(const PlayerCommandLine& commandLine, const char* executablePath);

// The folder the player reads when none is given: the bundled sample content, found as the
// "data" folder beside the executable or above it.
const char* DefaultDataFolder(const char* executablePath);
