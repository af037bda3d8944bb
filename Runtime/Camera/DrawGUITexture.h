#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Rect.h"

class Material;
class Texture;

// Draws a texture into a rectangle of the coordinate system the caller has loaded (the GUI's
// pixel space, y downward: the texture's bottom goes to the rectangle's bottom row at
// y + height), optionally as a nine-slice whose borders keep their pixel size, with a colour
// and one pass (-1: every pass) of the material (null: the GUI texture material). The source
// rectangle is in 0..1 texture space. A null texture or a pass out of range is reported and
// draws nothing. Main thread, while a frame is drawn.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                    int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                    ColorRGBA32 colour, float borderScale, Material* material, int pass);
void DrawGuiTextureFullRect(const Rectf& screenRect, Texture* texture, ColorRGBA32 colour,
                            Material* material, int pass);
void DrawGuiTextureFullRectBorders(const Rectf& screenRect, Texture* texture, int leftBorder,
                                   int rightBorder, int topBorder, int bottomBorder,
                                   ColorRGBA32 colour, Material* material, int pass);
