#pragma once

// Releases the decode material and its pass table at player shutdown; the video module
// registers it in the engine's shutdown callbacks once.
void ReleaseDecodeMaterials();
