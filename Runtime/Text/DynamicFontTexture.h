#pragma once

namespace TextRendering
{
class Font;

// After a font texture grew or was rebuilt: the generated-text cache is flushed and every
// text mesh lays its text out again.
void NotifyFontTexturesChanged();
// Rebuilds the glyph texture of every loaded dynamic font, then notifies the text users.
void RebuildAllDynamicFontTextures();
// Tells the font's script object that its texture was rebuilt (through the hook below).
void InvokeFontTextureRebuilt(Font& font);

// The scripting bridge installs the call of the script-side rebuilt callback (null: none).
using FontTextureRebuiltHook = void (*)(Font& font);
void SetFontTextureRebuiltHook(FontTextureRebuiltHook hook);

// Text users that lay text out again when a font texture changed (the text meshes).
using FontTextureUsersHook = void (*)();
void SetFontTextureUsersHook(FontTextureUsersHook hook);
} // namespace TextRendering
