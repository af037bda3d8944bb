#pragma once

struct VersionRecord;

// The engine's own version text, "5.6.5f1".
const char* GetEngineVersionText();

// The engine's own version, parsed from its text when the program starts; never changes.
const VersionRecord& GetEngineVersion();
