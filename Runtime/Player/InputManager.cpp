#include "Runtime/Player/InputManager.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>
#include <cstring>

TypeRecord InputManager::s_TypeRecord;

namespace
{
constexpr int kInputManagerVersion = 2;

struct DefaultAxis
{
    const char* name;
    std::int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    std::int32_t axis;
};

const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
    {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
};

struct SubmitCancelAxis
{
    const char* name;
    const char* positive;
    const char* altPositive;
};

const SubmitCancelAxis kSubmitCancelAxes[] = {
    {"Submit", "return", "joystick button 0"},
    {"Submit", "enter", "space"},
    {"Cancel", "escape", "joystick button 1"},
};

InputAxis MakeAxis(const DefaultAxis& d)
{
    InputAxis axis(d.name);
    axis.type = d.type;
    axis.positiveButton = StringToKey(d.positive);
    axis.negativeButton = StringToKey(d.negative);
    axis.altPositiveButton = StringToKey(d.altPositive);
    axis.altNegativeButton = StringToKey(d.altNegative);
    axis.gravity = d.gravity;
    axis.dead = d.dead;
    axis.sensitivity = d.sensitivity;
    axis.snap = d.snap;
    axis.invert = d.invert;
    axis.axis = d.axis;
    return axis;
}

bool IsKeyCode(std::int32_t code)
{
    return code >= 0 && code < kKeyCodeCount;
}

float CurrentDeltaTime()
{
    const TimeManager* time = GetTimeManagerInstance();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}
} // namespace

std::vector<InputAxis> MakeDefaultAxes()
{
    std::vector<InputAxis> axes;
    for (const DefaultAxis& d : kDefaultAxes)
        axes.push_back(MakeAxis(d));
    AddSubmitCancelAxes(axes);
    return axes;
}

void AddSubmitCancelAxes(std::vector<InputAxis>& axes)
{
    for (const SubmitCancelAxis& s : kSubmitCancelAxes)
    {
        InputAxis axis(s.name);
        axis.positiveButton = StringToKey(s.positive);
        axis.altPositiveButton = StringToKey(s.altPositive);
        axis.gravity = 1000.0f;
        axis.sensitivity = 1000.0f;
        axis.type = InputAxis::kKeyOrButton;
        axis.snap = false;
        axis.invert = false;
        axes.push_back(axis);
    }
}

InputManager::InputManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CurrentKeyState(kMemDefault),
      m_ThisFrameKeyDown(kMemDefault), m_ThisFrameKeyUp(kMemDefault), m_InputString(kMemString),
      m_CompositionString(kMemString)
{
    m_CurrentKeyState.Resize(kKeyCodeCount, false);
    m_ThisFrameKeyDown.Resize(kKeyCodeCount, false);
    m_ThisFrameKeyUp.Resize(kKeyCodeCount, false);
    m_Axes = MakeDefaultAxes();
}

Object* InputManager::Create(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<InputManager>(label, mode);
}

void InputManager::StaticInitialize()
{
    CreateKeyNameMap();
}

void InputManager::StaticDestroy()
{
    DestroyKeyNameMap();
}

void InputManager::ResetToDefaults()
{
    m_Axes.clear();
    m_CompositionString = "";
    m_Axes = MakeDefaultAxes();
}

void InputManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    ResetInputState();
}

void InputManager::ClearBits(LabelledBitArray& bits)
{
    bits.ClearAll();
}

void InputManager::SetKeyState(std::int32_t code, bool down)
{
    if (!IsKeyCode(code))
        return;
    const std::size_t bit = std::size_t(code);
    const bool held = m_CurrentKeyState.Test(bit);
    if (down)
    {
        if (!held)
            m_ThisFrameKeyDown.Set(bit, true);
        m_CurrentKeyState.Set(bit, true);
    }
    else
    {
        if (held)
            m_ThisFrameKeyUp.Set(bit, true);
        m_CurrentKeyState.Set(bit, false);
    }
}

void InputManager::SetJoystickPosition(std::int32_t row, std::int32_t axis, float value)
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[row][axis] = value;
}

float InputManager::GetJoystickPosition(std::int32_t row, std::int32_t axis) const
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[row][axis];
}

void InputManager::AggregateJoysticks()
{
    float* any = m_JoystickAxes[0];
    for (int i = 0; i < kJoystickAxisCount; ++i)
        any[i] = 0.0f;
    for (int row = 1; row < kJoystickRowCount; ++row)
        for (int i = 0; i < kJoystickAxisCount; ++i)
            if (std::fabs(m_JoystickAxes[row][i]) > std::fabs(any[i]))
                any[i] = m_JoystickAxes[row][i];
}

void InputManager::ProcessFrameInput()
{
    AggregateJoysticks();
    const float dt = CurrentDeltaTime();
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

void InputManager::ClearFrameInput()
{
    ClearBits(m_ThisFrameKeyDown);
    ClearBits(m_ThisFrameKeyUp);
    m_MouseDelta = Vector2f();
    m_MouseScrollDelta = Vector2f();
    m_InputString = basic_string(kMemString);
}

void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.m_Value = 0.0f;
        axis.m_RawValue = 0.0f;
    }
    ClearBits(m_CurrentKeyState);
    ClearBits(m_ThisFrameKeyDown);
    ClearBits(m_ThisFrameKeyUp);
    for (auto& row : m_JoystickAxes)
        for (float& value : row)
            value = 0.0f;
    m_MouseDelta = Vector2f();
    m_MouseScrollDelta = Vector2f();
}

float InputManager::GetAxis(const char* name) const
{
    const char* key = name != nullptr ? name : "";
    const std::uint32_t hash = InputAxisNameHash(key);
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.HasName(key, hash) && std::fabs(axis.m_Value) > std::fabs(result))
            result = axis.m_Value;
    return result;
}

float InputManager::GetAxisRaw(const char* name) const
{
    const char* key = name != nullptr ? name : "";
    const std::uint32_t hash = InputAxisNameHash(key);
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (!axis.HasName(key, hash))
            continue;
        const float value = axis.type == InputAxis::kKeyOrButton ? axis.m_RawValue : axis.m_Value;
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

bool InputManager::GetButtonDown(const char* name) const
{
    const char* key = name != nullptr ? name : "";
    const std::uint32_t hash = InputAxisNameHash(key);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != InputAxis::kKeyOrButton || !axis.HasName(key, hash))
            continue;
        if (WentDown(axis.positiveButton) || WentDown(axis.negativeButton) ||
            WentDown(axis.altPositiveButton) || WentDown(axis.altNegativeButton))
            return true;
    }
    return false;
}

bool InputManager::AnyKeyDown() const
{
    const std::uint32_t* words = m_ThisFrameKeyDown.Words();
    for (std::size_t i = 0; i < m_ThisFrameKeyDown.WordCount(); ++i)
        if (words[i] != 0)
            return true;
    return false;
}

bool InputManager::IsCodeHeld(std::int32_t code) const
{
    if (!IsKeyCode(code))
        return false;
    return m_CurrentKeyState.Test(std::size_t(code)) || m_ThisFrameKeyDown.Test(std::size_t(code));
}

bool InputManager::WentDown(std::int32_t code) const
{
    return IsKeyCode(code) && m_ThisFrameKeyDown.Test(std::size_t(code));
}

bool InputManager::GetKey(std::int32_t code) const
{
    return code != 0 && IsCodeHeld(code);
}

bool InputManager::GetKeyDown(std::int32_t code) const
{
    return code != 0 && WentDown(code);
}

bool InputManager::GetKeyUp(std::int32_t code) const
{
    return code != 0 && IsKeyCode(code) && m_ThisFrameKeyUp.Test(std::size_t(code));
}

template <class TransferFunction>
void InputManager::TransferAxes(TransferFunction& transfer)
{
    transfer.SetClassVersion(kInputManagerVersion);
    transfer.Transfer(m_Axes, "m_Axes");
}

void InputManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferAxes(transfer);
}

void InputManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferAxes(transfer);
}

void InputManager::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    // Axes hold no object references.
    GlobalGameManager::TransferRemapReferences(transfer);
}

void InputManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferBuildTypeTree(transfer);
    TransferAxes(transfer);
}

void InputManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GlobalGameManager::TransferReadSwapped(transfer);
    TransferAxes(transfer);
}

void InputManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GlobalGameManager::TransferSafeRead(transfer);
    TransferAxes(transfer);
    if (transfer.VersionAtMost(1))
        AddSubmitCancelAxes(m_Axes);
}

InputManager* GetInputManagerInstance()
{
    return static_cast<InputManager*>(ManagerFromSlot(kInputManagerSlot));
}
