#pragma once

class VeltaWebRequest;

// The web-request module: while it runs, requests can be created; its shutdown aborts every
// request in progress. It also serves script-backed download handlers once a frame.

// The player-loop slot of the per-frame service.
inline constexpr int kWebRequestPlayerLoopSlot = 11;

void InitializeWebRequestModuleInterface();
void CleanupWebRequestModuleInterface();
bool IsWebRequestModuleInitialized();

// The per-frame service of script-backed download handlers. The engine makes no handler of
// that kind, so there is nothing to serve yet.
void ServeScriptDownloadHandlers();

// Every constructed request is on the live list until it is destroyed.
void AddLiveWebRequest(VeltaWebRequest* request);
void RemoveLiveWebRequest(VeltaWebRequest* request);
