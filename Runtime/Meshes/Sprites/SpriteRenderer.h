#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

// The renderer that draws one sprite on its game object.
class SpriteRenderer : public Velta::Component
{
public:
    static inline TypeRecord s_TypeRecord;

    SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    // The sprite, loaded when needed; null when the reference names no sprite.
    Sprite* GetSprite() const { return m_Sprite.Get(); }
    void SetSprite(Sprite* sprite) { m_Sprite = PPtr<Sprite>(sprite); }
    // The sprite is going away: the renderer shows nothing from now on.
    void ForgetSprite() { m_Sprite = PPtr<Sprite>(); }
    // The sprite named by instance id (0: none), as script code assigns it: nothing when it is
    // already the sprite; the first live sprite after a missing one sets the draw size to its
    // rectangle in units.
    void AssignSpriteFromScript(Sprite* sprite)
    {
        if (m_Sprite.GetInstanceID() == (sprite != nullptr ? sprite->GetInstanceID() : 0))
            return;
        if (sprite != nullptr && m_Sprite.Get() == nullptr && sprite->GetPixelsPerUnit() > 0.0f)
            m_DrawSize = Vector2f(sprite->GetRect().width / sprite->GetPixelsPerUnit(),
                                  sprite->GetRect().height / sprite->GetPixelsPerUnit());
        SetSprite(sprite);
    }
    // The tint, read when the renderer draws; white unless set.
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    const Vector2f& GetDrawSize() const { return m_DrawSize; }

protected:
    ~SpriteRenderer() override = default;

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2f m_DrawSize{1.0f, 1.0f};
};
