#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/LabelledBitArray.h"
#include "Runtime/Player/InputManagerAxis.h"

#include <cstdint>
#include <vector>

// The engine's view of keys, mouse buttons, the mouse and joysticks, and the named virtual
// axes that scripts read. Platform code feeds the state; once per frame the player loop
// updates the axes and at the end of the frame drops what holds for one frame only. A global
// game manager in manager slot 1; only the axis list is stored. Main thread only.
class InputManager : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kJoystickRowCount = 12;
    static constexpr int kJoystickAxisCount = 28;

    InputManager(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Create(MemLabelIdentifier label, ObjectCreationMode mode);
    static void StaticInitialize();
    static void StaticDestroy();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Platform side. The code must lie in 0 to 569.
    void SetKeyState(std::int32_t code, bool down);
    // Rows or axes outside the 12 x 28 table are ignored when written and read as 0.
    void SetJoystickPosition(std::int32_t row, std::int32_t axis, float value);
    float GetJoystickPosition(std::int32_t row, std::int32_t axis) const;
    void SetMousePosition(Vector2f position) { m_MousePosition = position; }
    void SetMouseDelta(Vector2f delta) { m_MouseDelta = delta; }
    void SetMouseScrollDelta(Vector2f delta) { m_MouseScrollDelta = delta; }

    // Per frame: joystick aggregation and every axis' step; then the end-of-frame clearing.
    void ProcessFrameInput();
    void ClearFrameInput();
    // Everything that carries over between frames back to zero, except the mouse position.
    void ResetInputState();

    // By name; a name that no axis has gives 0 or false.
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    bool GetButtonDown(const char* name) const;
    bool AnyKeyDown() const;

    // By code, as scripts ask: codes 1 to 569; code 0 (no key) and codes outside the table read
    // as not pressed. Held includes went-down this frame.
    bool GetKey(std::int32_t code) const;
    bool GetKeyDown(std::int32_t code) const;
    bool GetKeyUp(std::int32_t code) const;
    // Held or went down this frame, for any code of the table, code 0 included (an axis button
    // left unset is code 0).
    bool IsCodeHeld(std::int32_t code) const;

    Vector2f GetMouseDelta() const { return m_MouseDelta; }
    Vector2f GetMouseScrollDelta() const { return m_MouseScrollDelta; }
    Vector2f GetMousePosition() const { return m_MousePosition; }
    const basic_string& GetInputString() const { return m_InputString; }
    const basic_string& GetCompositionString() const { return m_CompositionString; }
    Vector2f GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(Vector2f position) { m_CompositionCursorPos = position; }
    std::int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(std::int32_t mode) { m_IMECompositionMode = mode; }
    bool GetEventUsed() const { return m_EventUsed; }
    void SetEventUsed(bool used) { m_EventUsed = used; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }
    // A quit request sets both flags; the frame entry point acts on them.
    void RequestQuit() { m_ShouldQuit = m_ShouldStop = true; }
    // A script that handles "OnApplicationQuit" may keep the player running.
    void CancelQuit() { m_ShouldQuit = m_ShouldStop = false; }
    bool ShouldQuit() const { return m_ShouldQuit; }
    bool ShouldStop() const { return m_ShouldStop; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

protected:
    ~InputManager() override = default;

private:
    template <class TransferFunction>
    void TransferAxes(TransferFunction& transfer);
    void AggregateJoysticks();
    bool WentDown(std::int32_t code) const;
    static void ClearBits(LabelledBitArray& bits);

    std::vector<InputAxis> m_Axes;
    LabelledBitArray m_CurrentKeyState;
    LabelledBitArray m_ThisFrameKeyDown;
    LabelledBitArray m_ThisFrameKeyUp;
    Vector2f m_MouseDelta{0.0f, 0.0f};
    Vector2f m_MouseScrollDelta{0.0f, 0.0f};
    Vector2f m_MousePosition{0.0f, 0.0f};
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount] = {};
    basic_string m_InputString;
    basic_string m_CompositionString;
    Vector2f m_CompositionCursorPos{0.0f, 0.0f};
    bool m_EventUsed = false;
    std::int32_t m_IMECompositionMode = 0;
    bool m_ShouldStop = false;
    bool m_ShouldQuit = false;
    bool m_SimulateMouseWithTouches = true;
};

// The 18 default axes, in order.
std::vector<InputAxis> MakeDefaultAxes();
// Appends the two "Submit" axes and the "Cancel" axis of the defaults.
void AddSubmitCancelAxes(std::vector<InputAxis>& axes);

// The manager in slot 1, or null before the global managers exist.
InputManager* GetInputManagerInstance();

// Enters "InputManager" (persistent class id 13, base GlobalGameManager) into the type
// registry, with the key-name map's creation and release as its class hooks.
void RegisterInputManagerClass();
