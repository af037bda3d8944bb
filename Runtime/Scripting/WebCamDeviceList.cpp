#include "Runtime/Scripting/WebCamDeviceList.h"

#include "Platform/iOS/WebCams.h"

#include <algorithm>

void MakeWebCamDeviceNameUnique(WebCamDeviceEntry& entry, const std::vector<WebCamDeviceEntry>& list)
{
    const auto taken = [&list](const std::string& name)
    {
        return std::any_of(list.begin(), list.end(), [&name](const WebCamDeviceEntry& other) { return other.name == name; });
    };
    std::string name = entry.name;
    // Each round appends one number, and the list is finite: the walk ends within its length.
    for (int counter = 1; taken(name); ++counter)
        name += " " + std::to_string(counter);
    entry.name = name;
}

void WebCamDeviceList::Rebuild(std::vector<WebCamDeviceEntry>& list)
{
    list.clear();
    for (const ShellWebCam& camera : ShellWebCams())
        Add(list, camera.name.c_str(), camera.frontFacing ? 1 : 0);
}

void WebCamDeviceList::Add(std::vector<WebCamDeviceEntry>& list, const char* name, int frontFacing)
{
    WebCamDeviceEntry entry;
    entry.name = name != nullptr ? name : "";
    entry.frontFacing = frontFacing != 0;
    MakeWebCamDeviceNameUnique(entry, list);
    list.push_back(entry);
}
