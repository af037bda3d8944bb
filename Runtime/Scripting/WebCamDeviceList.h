#pragma once

#include <string>
#include <vector>

// A camera as script code sees it.
struct WebCamDeviceEntry
{
    std::string name;
    bool frontFacing = false;
};

// The camera list that script code sees, built from the app shell's cameras.
class WebCamDeviceList
{
public:
    // Empties the list, then adds every camera the shell reports.
    static void Rebuild(std::vector<WebCamDeviceEntry>& list);
    // Adds a camera under a name unique within the list; any non-zero flag faces front.
    static void Add(std::vector<WebCamDeviceEntry>& list, const char* name, int frontFacing);
};

// While the entry's name is in the list, appends " 1", " 2", ... (each to the previous result).
void MakeWebCamDeviceNameUnique(WebCamDeviceEntry& entry, const std::vector<WebCamDeviceEntry>& list);
