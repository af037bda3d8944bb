#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

class GfxDevice;
class Material;
class Texture;
class Texture2D;

// GUI drawing is cut off at the visible rectangle by a small clip texture: every GUI material
// multiplies its alpha by a sample of it, at coordinates from a matrix that maps the visible
// rectangle onto the texture's opaque interior.

// Publishes the clip matrix for a visible rectangle in the current local GUI coordinates.
void SetGUIClipTextureMatrix(const Rectf& rect, const Matrix4x4f& frameMatrix);
// The matrix SetGUIClipTextureMatrix publishes.
Matrix4x4f GUIClipTextureMatrixFor(const Rectf& rect, const Matrix4x4f& frameMatrix);
// The device projection for GUI drawing: orthographic(left, right, bottom, top, -1, 100) x
// matrix, with an identity view.
void SetGUIProjection(const Matrix4x4f& matrix, float left, float right, float bottom, float top);
// "VeltaGUIClip": 16 x 16 alpha, a transparent one-pixel border around an opaque interior;
// made on first need and published as "_GUIClipTexture".
Texture2D* EnsureGUIClipTexture();
// A square point-filtered, clamped texture of the GUI's own, hidden and kept from unloading.
Texture2D* CreateGUIHelperTexture(const char* name, int size, int format,
                                  const std::vector<ColorRGBA32>& texels);
Material* GetGUIClipMaterial();
Material* GetGUIClipTextMaterial();
// Forgets the texture and the materials (for runs that destroy every object).
void ForgetGUIClipResources();
// A textured quad with nine-slice borders (in pixels) through the clip material.
void DrawGUIImage(const Rectf& rect, Texture* texture, const ColorRGBA& colour, float left,
                  float right, float top, float bottom);

// A block of generated text as the GUI draws it. The text side implements it over its text
// mesh generator.
class IGUITextBlock
{
public:
    virtual ~IGUITextBlock() = default;
    // Where the block's mesh goes inside the rectangle.
    virtual Vector2f GetTextOffset(const Rectf& rect) const = 0;
    // The texture of the block's font; null without a font.
    virtual Texture* GetFontTexture() const = 0;
    // Draws the block's mesh with the pass that is set up.
    virtual void DrawMesh(GfxDevice& device) const = 0;
};

// Draws a generated text block placed in the rectangle with the clip text material.
void DrawGUIText(const IGUITextBlock& text, const Rectf& rect, const ColorRGBA& colour);
