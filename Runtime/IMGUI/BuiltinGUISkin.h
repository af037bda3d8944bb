#pragma once

class Object;

// The built-in skin "GameSkin/GameSkin.guiskin" (a script object of the built-in resources),
// found once and then by its instance id; null when the built-in resources have none.
Object* GetBuiltinGUISkin(int mode);
