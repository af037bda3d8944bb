#pragma once

// The controller playable's calls from script code, part of the playable family: script code
// names the playable by its handle; a handle that no longer names a live controller playable
// reads as zero, false or empty and ignores writes. The parameter calls report a missing
// parameter, a wrong type or a curve-driven one with the name ("String" forms) or "Hash %d"
// ("ID" forms).
void RegisterAnimatorControllerPlayableInternalCalls();
