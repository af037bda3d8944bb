#pragma once

#include "tools/serialized-file-writer/SourceObjectChecks.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

class Object;

// Fills a Sprite from its "sprite" member: {"texture": path id of a Texture2D made before it,
// "rect": [x, y, width, height], "pivot": [x, y] (default the centre), "pixelsPerUnit"
// (default 100), "border": [left, bottom, right, top] (default none), "meshType": 0 full
// rectangle or 1 tight (default 0), "extrude" (default 0)}. The rectangle must lie inside the
// texture and the borders inside the rectangle.
bool FillSpriteGeometry(Object& object, const rapidjson::Value& sprite,
                        const std::vector<FilledSourceObject>& earlier, std::string& error);
