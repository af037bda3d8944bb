#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Player/InputManagerKeyNames.h"

#include <cstdint>

class InputManager;

// One named virtual axis: keys or buttons, mouse movement or a joystick axis, turned into a
// value between -1 and 1 (mouse axes are not clamped). Several axes may share a name.
class InputAxis
{
public:
    enum Type : std::int32_t
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() = default;
    explicit InputAxis(const char* name) { SetName(name); }
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;
    virtual ~InputAxis() = default;

    static const char* TypeName() { return "InputAxis"; }

    // One frame's step, dt seconds long, from the manager's key, mouse and joystick state.
    virtual void Update(const InputManager& input, float dt);

    void SetName(const char* name);
    const basic_string& GetName() const { return m_Name; }
    std::uint32_t GetNameHash() const { return m_NameHash; }
    bool HasName(const char* name, std::uint32_t hash) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    basic_string descriptiveName;
    basic_string descriptiveNegativeName;
    std::int32_t positiveButton = 0;
    std::int32_t negativeButton = 0;
    std::int32_t altPositiveButton = 0;
    std::int32_t altNegativeButton = 0;
    std::int32_t joyNum = 0;
    std::int32_t type = kKeyOrButton;
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
    std::int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void UpdateKeys(const InputManager& input, float dt);
    void ApplyGravity(float dt);
    void UpdateJoystick(const InputManager& input);

    basic_string m_Name;
    std::uint32_t m_NameHash = 0x811c9dc5u; // the hash of the empty name
};

// The 32-bit FNV-1a hash by which axis names are compared first.
std::uint32_t InputAxisNameHash(const char* name);

// Buttons are stored by key name; an unknown or empty name reads as code 0, and the
// type-checked read leaves a button alone when its field is absent.
template <class TransferFunction>
void TransferInputAxisButton(TransferFunction& transfer, std::int32_t& code, const char* name)
{
    basic_string keyName = KeyToString(code);
    transfer.Transfer(keyName, name);
    if constexpr (TransferFunction::IsReading())
    {
        bool present = true;
        if constexpr (TransferFunction::IsSafeRead())
            present = transfer.DidReadLastProperty();
        if (present)
            code = StringToKey(keyName.c_str());
    }
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        m_NameHash = InputAxisNameHash(m_Name.c_str());
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferInputAxisButton(transfer, negativeButton, "negativeButton");
    TransferInputAxisButton(transfer, positiveButton, "positiveButton");
    TransferInputAxisButton(transfer, altNegativeButton, "altNegativeButton");
    TransferInputAxisButton(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}
