#pragma once

// Registers the game's script classes in the image "Game.dll". Call once before the runtime
// opens the assemblies; a second call adds nothing.
void RegisterGameScripts();
