#pragma once

#include <optional>
#include <string>
#include <vector>

// The cameras the app shell reports, and capture sessions on them.
struct ShellWebCam
{
    std::string name;
    bool frontFacing = false;
};

// One camera per video device node "videoN" under `deviceFolder`, in node number order, named
// by the video4linux name in `classFolder`/videoN/name (the node's name when that cannot be
// read). None faces front.
std::vector<ShellWebCam> ShellEnumerateWebCams(const std::string& deviceFolder = "/dev",
                                               const std::string& classFolder = "/sys/class/video4linux");
// Tests put a fixed list in place of the machine's; no value gives the machine's back.
void SetShellWebCamsForTesting(std::optional<std::vector<ShellWebCam>> cameras);
// The cameras as the shell reports them: the test list when one is set, else the machine's.
std::vector<ShellWebCam> ShellWebCams();

// A capture session on the named camera. This shell captures nothing: always null ("not
// available").
void* ShellCreateCaptureSession(const std::string& deviceName, int width, int height, float frameRate);
