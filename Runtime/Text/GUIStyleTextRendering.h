#pragma once

namespace TextRendering
{
// Lays out the immediate-mode GUI's style text with the text mesh generator: the style's font,
// else the built-in font. Installed while the text module runs.
void InstallGUIStyleText();
void RemoveGUIStyleText();
} // namespace TextRendering
