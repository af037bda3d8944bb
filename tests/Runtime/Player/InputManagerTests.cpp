#include "Runtime/Player/InputManager.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace
{
class TestInputManager : public InputManager
{
public:
    TestInputManager() : InputManager(kMemDefault, kCreateObjectDefault) {}
    ~TestInputManager() override = default;
};

class TestTime : public TimeManager
{
public:
    TestTime() : TimeManager(kMemDefault, kCreateObjectDefault) {}
    ~TestTime() override = default;
};

constexpr float kDt = 0.02f; // the time manager's first step after a reset

// An input manager and a time manager in its slot, whose delta time is 0.02 s.
class InputManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Time.emplace();
        m_Time->ResetTime(true);
        SetManagerInSlot(kTimeManagerSlot, &*m_Time);
    }
    void TearDown() override
    {
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        m_Time.reset();
    }

    void Frame() { m_Input.ProcessFrameInput(); }
    void EndFrame() { m_Input.ClearFrameInput(); }

    TestInputManager m_Input;
    std::optional<TestTime> m_Time;
};

const InputAxis& AxisAt(const InputManager& input, std::size_t index)
{
    return input.GetAxes()[index];
}

TEST_F(InputManagerTest, DefaultAxesInOrder)
{
    const char* names[] = {"Horizontal", "Vertical", "Fire1",
                           "Fire2",      "Fire3",    "Jump",
                           "Mouse X",    "Mouse Y",  "Mouse ScrollWheel",
                           "Horizontal", "Vertical", "Fire1",
                           "Fire2",      "Fire3",    "Jump",
                           "Submit",     "Submit",   "Cancel"};
    ASSERT_EQ(m_Input.GetAxes().size(), 18u);
    for (std::size_t i = 0; i < 18; ++i)
        EXPECT_STREQ(AxisAt(m_Input, i).GetName().c_str(), names[i]) << i;
    const InputAxis& horizontal = AxisAt(m_Input, 0);
    EXPECT_EQ(horizontal.positiveButton, 275);
    EXPECT_EQ(horizontal.negativeButton, 276);
    EXPECT_EQ(horizontal.altPositiveButton, 'd');
    EXPECT_EQ(horizontal.altNegativeButton, 'a');
    EXPECT_TRUE(horizontal.snap);
    const InputAxis& submit = AxisAt(m_Input, 16);
    EXPECT_EQ(submit.positiveButton, 271);
    EXPECT_EQ(submit.altPositiveButton, 32);
    EXPECT_EQ(submit.gravity, 1000.0f);
    EXPECT_EQ(AxisAt(m_Input, 17).altPositiveButton, 331);
    EXPECT_TRUE(AxisAt(m_Input, 10).invert);
    EXPECT_EQ(AxisAt(m_Input, 8).axis, 2);
}

TEST_F(InputManagerTest, KeyPressedAndReleasedInOneFrame)
{
    m_Input.SetKeyState('x', true);
    m_Input.SetKeyState('x', false);
    EXPECT_TRUE(m_Input.GetKeyDown('x'));
    EXPECT_TRUE(m_Input.GetKeyUp('x'));
    EXPECT_TRUE(m_Input.GetKey('x'));
    EXPECT_TRUE(m_Input.AnyKeyDown());
    EndFrame();
    EXPECT_FALSE(m_Input.GetKey('x'));
    EXPECT_FALSE(m_Input.GetKeyDown('x'));
    EXPECT_FALSE(m_Input.GetKeyUp('x'));
    EXPECT_FALSE(m_Input.AnyKeyDown());
}

TEST_F(InputManagerTest, HeldKeyIsDownOnceAndUpOnlyWhenHeld)
{
    m_Input.SetKeyState('x', false);
    EXPECT_FALSE(m_Input.GetKeyUp('x'));
    m_Input.SetKeyState('x', true);
    EndFrame();
    m_Input.SetKeyState('x', true);
    EXPECT_FALSE(m_Input.GetKeyDown('x'));
    EXPECT_TRUE(m_Input.GetKey('x'));
    EXPECT_FALSE(m_Input.GetKey(-1));
    EXPECT_FALSE(m_Input.GetKey(570));
}

// Code 0 is no key: a platform source may still set it (a joystick button without a code),
// and then scripts asking by code see nothing, while axes and any-key see the bit.
TEST_F(InputManagerTest, CodeZeroIsNeverAKeyForScripts)
{
    m_Input.SetKeyState(0, true);
    EXPECT_FALSE(m_Input.GetKey(0));
    EXPECT_FALSE(m_Input.GetKeyDown(0));
    EXPECT_TRUE(m_Input.AnyKeyDown());
    EXPECT_TRUE(m_Input.GetButtonDown("Fire1"));
    m_Input.SetKeyState(0, false);
    EXPECT_FALSE(m_Input.GetKeyUp(0));
}

TEST_F(InputManagerTest, HorizontalKeysRiseSnapAndFall)
{
    m_Input.SetKeyState(275, true); // right
    float expected = 0.0f;
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame();
        expected = std::min(expected + kDt * 3.0f, 1.0f);
        ASSERT_FLOAT_EQ(m_Input.GetAxis("Horizontal"), expected) << frame;
        EXPECT_EQ(m_Input.GetAxisRaw("Horizontal"), 1.0f);
        EndFrame();
    }
    EXPECT_EQ(m_Input.GetAxis("Horizontal"), 1.0f);

    // Both directions: the value stays, the raw value is 0.
    m_Input.SetKeyState(276, true);
    Frame();
    EXPECT_EQ(m_Input.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(m_Input.GetAxisRaw("Horizontal"), 0.0f);
    EndFrame();

    // Releasing right while left is held: snap jumps to 0 first.
    m_Input.SetKeyState(275, false);
    Frame();
    EXPECT_EQ(m_Input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(m_Input.GetAxisRaw("Horizontal"), -1.0f);
    Frame();
    EXPECT_FLOAT_EQ(m_Input.GetAxis("Horizontal"), -kDt * 3.0f);
    EndFrame();

    // Released: gravity pulls back to 0 and stops there.
    m_Input.SetKeyState(276, false);
    Frame();
    EXPECT_EQ(m_Input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(m_Input.GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, JoystickAxisDeadZoneInversionAndAggregation)
{
    const struct
    {
        float value;
        float expected;
    } cases[] = {{0.5f, -(0.5f - 0.19f) / (1.0f - 0.19f)}, {0.1f, 0.0f}, {-2.0f, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        m_Input.SetJoystickPosition(3, 1, c.value);
        Frame();
        EXPECT_FLOAT_EQ(AxisAt(m_Input, 10).m_Value, c.expected);
        EXPECT_EQ(AxisAt(m_Input, 10).m_RawValue, -c.value);
        EXPECT_EQ(m_Input.GetJoystickPosition(0, 1), c.value);
    }

    // Row 0 takes the largest magnitude, the first joystick on ties.
    m_Input.SetJoystickPosition(3, 1, 0.0f);
    m_Input.SetJoystickPosition(2, 0, -0.4f);
    m_Input.SetJoystickPosition(5, 0, 0.4f);
    m_Input.SetJoystickPosition(7, 0, 0.3f);
    Frame();
    EXPECT_EQ(m_Input.GetJoystickPosition(0, 0), -0.4f);

    // Outside the table: ignored and read as 0.
    m_Input.SetJoystickPosition(12, 0, 1.0f);
    m_Input.SetJoystickPosition(1, 28, 1.0f);
    EXPECT_EQ(m_Input.GetJoystickPosition(12, 0), 0.0f);
    EXPECT_EQ(m_Input.GetJoystickPosition(1, 28), 0.0f);
    EXPECT_EQ(m_Input.GetJoystickPosition(-1, 0), 0.0f);
}

TEST_F(InputManagerTest, SharedNamesGiveTheLargerMagnitudeEarlierOnTies)
{
    m_Input.SetJoystickPosition(1, 0, -0.6f);
    m_Input.SetKeyState(275, true);
    Frame(); // keys: 0.06; joystick: (0.6 - 0.19) / 0.81 negated sign kept
    const float joystick = -(0.6f - 0.19f) / (1.0f - 0.19f);
    EXPECT_FLOAT_EQ(m_Input.GetAxis("Horizontal"), joystick);
    // Raw: the key axis' raw 1 beats the joystick axis' value.
    EXPECT_EQ(m_Input.GetAxisRaw("Horizontal"), 1.0f);

    m_Input.GetAxes()[0].m_Value = 0.5f;
    m_Input.GetAxes()[9].m_Value = -0.5f;
    EXPECT_EQ(m_Input.GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(m_Input.GetAxis("horizontal"), 0.0f);
    EXPECT_EQ(m_Input.GetAxis("No Such Axis"), 0.0f);
}

TEST_F(InputManagerTest, MouseAxesScaleTheDeltas)
{
    m_Input.SetMouseDelta(Vector2f(10.0f, -4.0f));
    m_Input.SetMouseScrollDelta(Vector2f(7.0f, 2.0f));
    Frame();
    EXPECT_FLOAT_EQ(m_Input.GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(m_Input.GetAxisRaw("Mouse X"), 1.0f); // the scaled value for mouse axes
    EXPECT_FLOAT_EQ(m_Input.GetAxis("Mouse Y"), -0.4f);
    EXPECT_FLOAT_EQ(m_Input.GetAxis("Mouse ScrollWheel"), 0.2f);
    EndFrame();
    EXPECT_EQ(m_Input.GetMouseDelta().x, 0.0f);
    EXPECT_EQ(m_Input.GetMouseScrollDelta().y, 0.0f);
}

TEST_F(InputManagerTest, ButtonDownCountsEveryButtonOfTypeZeroAxes)
{
    EXPECT_FALSE(m_Input.GetButtonDown("Fire1"));
    m_Input.SetKeyState(323, true); // mouse 0
    EXPECT_TRUE(m_Input.GetButtonDown("Fire1"));
    EXPECT_FALSE(m_Input.GetButtonDown("Fire2"));
    m_Input.SetKeyState('a', true); // negative alt button of "Horizontal"
    EXPECT_TRUE(m_Input.GetButtonDown("Horizontal"));
    EndFrame();
    EXPECT_FALSE(m_Input.GetButtonDown("Fire1"));
    EXPECT_TRUE(m_Input.GetKey(323));
}

TEST_F(InputManagerTest, ResetInputStateKeepsTheMousePosition)
{
    m_Input.SetKeyState('x', true);
    m_Input.SetJoystickPosition(1, 1, 0.5f);
    m_Input.SetMousePosition(Vector2f(3.0f, 4.0f));
    m_Input.SetMouseDelta(Vector2f(1.0f, 1.0f));
    Frame();
    m_Input.CheckConsistency();
    EXPECT_FALSE(m_Input.GetKey('x'));
    EXPECT_EQ(m_Input.GetJoystickPosition(1, 1), 0.0f);
    EXPECT_EQ(AxisAt(m_Input, 6).m_Value, 0.0f);
    EXPECT_EQ(m_Input.GetMouseDelta().x, 0.0f);
    EXPECT_EQ(m_Input.GetMousePosition().y, 4.0f);
}

// Serialized data: one axis, written by hand.
void PushInt(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    std::uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

void PushFloat(std::vector<std::uint8_t>& bytes, float value)
{
    std::int32_t raw;
    std::memcpy(&raw, &value, 4);
    PushInt(bytes, raw);
}

void PushString(std::vector<std::uint8_t>& bytes, const char* text)
{
    const std::size_t length = std::strlen(text);
    PushInt(bytes, std::int32_t(length));
    bytes.insert(bytes.end(), text, text + length);
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

std::vector<std::uint8_t> OneAxisBytes()
{
    std::vector<std::uint8_t> bytes;
    PushInt(bytes, 1);
    PushString(bytes, "Aim");
    PushString(bytes, "aim");
    PushString(bytes, "");
    PushString(bytes, "q");           // negative
    PushString(bytes, "e");           // positive
    PushString(bytes, "no such key"); // alt negative
    PushString(bytes, "mouse 1");     // alt positive
    PushFloat(bytes, 2.0f);
    PushFloat(bytes, 0.25f);
    PushFloat(bytes, 4.0f);
    bytes.push_back(1); // snap
    bytes.push_back(0); // invert
    bytes.push_back(0);
    bytes.push_back(0);
    PushInt(bytes, 2);
    PushInt(bytes, 5);
    PushInt(bytes, 3);
    return bytes;
}

dynamic_array<std::uint8_t> ToArray(const std::vector<std::uint8_t>& bytes)
{
    dynamic_array<std::uint8_t> array(kMemDefault);
    for (std::uint8_t byte : bytes)
        array.PushBack(byte);
    return array;
}

TEST_F(InputManagerTest, ReadsTheStoredAxisLayout)
{
    dynamic_array<std::uint8_t> bytes = ToArray(OneAxisBytes());
    EXPECT_EQ(ReadObjectBytes(m_Input, bytes), bytes.size());

    ASSERT_EQ(m_Input.GetAxes().size(), 1u);
    const InputAxis& aim = AxisAt(m_Input, 0);
    EXPECT_STREQ(aim.GetName().c_str(), "Aim");
    EXPECT_EQ(aim.GetNameHash(), InputAxisNameHash("Aim"));
    EXPECT_STREQ(aim.descriptiveName.c_str(), "aim");
    EXPECT_EQ(aim.negativeButton, 'q');
    EXPECT_EQ(aim.positiveButton, 'e');
    EXPECT_EQ(aim.altNegativeButton, 0);
    EXPECT_EQ(aim.altPositiveButton, 324);
    EXPECT_EQ(aim.gravity, 2.0f);
    EXPECT_EQ(aim.dead, 0.25f);
    EXPECT_EQ(aim.sensitivity, 4.0f);
    EXPECT_TRUE(aim.snap);
    EXPECT_FALSE(aim.invert);
    EXPECT_EQ(aim.type, 2);
    EXPECT_EQ(aim.axis, 5);
    EXPECT_EQ(aim.joyNum, 3);

    // Written back: the same bytes except the unknown key name, which became code 0.
    const std::vector<std::uint8_t> stored = OneAxisBytes();
    dynamic_array<std::uint8_t> written = WriteObjectBytes(m_Input);
    std::vector<std::uint8_t> again;
    PushInt(again, 1);
    PushString(again, "Aim");
    PushString(again, "aim");
    PushString(again, "");
    PushString(again, "q");
    PushString(again, "e");
    PushString(again, "");
    PushString(again, "mouse 1");
    const std::size_t tailSize =
        3 * 4 + 4 + 3 * 4; // three floats, two bools and padding, three ints
    again.insert(again.end(), stored.end() - tailSize, stored.end());
    ASSERT_EQ(written.size(), again.size());
    EXPECT_EQ(std::memcmp(written.data(), again.data(), again.size()), 0);
}

TEST_F(InputManagerTest, DefaultsRoundTripThroughEveryReader)
{
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(m_Input);
    TestInputManager copy;
    copy.GetAxes().clear();
    ReadObjectBytes(copy, bytes);
    ASSERT_EQ(copy.GetAxes().size(), 18u);
    dynamic_array<std::uint8_t> again = WriteObjectBytes(copy);
    ASSERT_EQ(again.size(), bytes.size());
    EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0);

    // The type-checked read of the current version adds nothing.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(m_Input, build);
    TestInputManager safe;
    SafeReadObjectBytes(safe, tree, bytes);
    ASSERT_EQ(safe.GetAxes().size(), 18u);
    EXPECT_EQ(safe.GetAxes()[16].altPositiveButton, 32);
    EXPECT_EQ(safe.GetAxes()[10].invert, true);
}

// The older stored form (class version 1) of one axis list.
struct StoredVersion1Input
{
    std::vector<InputAxis> axes;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(axes, "m_Axes");
    }
};

TEST_F(InputManagerTest, TypeCheckedReadOfVersionOneGainsSubmitAndCancel)
{
    StoredVersion1Input stored;
    stored.axes.emplace_back("Jump");
    stored.axes.back().positiveButton = 32;

    dynamic_array<std::uint8_t> bytes(kMemDefault);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        stored.Transfer(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    build.BeginNode("Base", "InputManager", &stored, 0);
    stored.Transfer(build);
    build.EndNode();

    SafeReadObjectBytes(m_Input, tree, bytes);

    ASSERT_EQ(m_Input.GetAxes().size(), 4u);
    EXPECT_STREQ(AxisAt(m_Input, 0).GetName().c_str(), "Jump");
    EXPECT_EQ(AxisAt(m_Input, 0).positiveButton, 32);
    EXPECT_STREQ(AxisAt(m_Input, 1).GetName().c_str(), "Submit");
    EXPECT_STREQ(AxisAt(m_Input, 2).GetName().c_str(), "Submit");
    EXPECT_STREQ(AxisAt(m_Input, 3).GetName().c_str(), "Cancel");
    EXPECT_EQ(AxisAt(m_Input, 3).positiveButton, 27);

    // The stream read of the same bytes does not upgrade.
    ReadObjectBytes(m_Input, bytes);
    EXPECT_EQ(m_Input.GetAxes().size(), 1u);
}
} // namespace

namespace
{
// An axis stored without its alternative buttons.
struct StoredAxisWithoutAltButtons
{
    basic_string m_Name{"Aim"};
    basic_string positiveButton{"e"};

    static const char* TypeName() { return "InputAxis"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(positiveButton, "positiveButton");
    }
};

struct StoredInputWithoutAltButtons
{
    std::vector<StoredAxisWithoutAltButtons> axes{StoredAxisWithoutAltButtons()};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(axes, "m_Axes");
    }
};

TEST_F(InputManagerTest, TypeCheckedReadOfAxesWithMissingFields)
{
    StoredInputWithoutAltButtons stored;
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        stored.Transfer(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    build.BeginNode("Base", "InputManager", &stored, 0);
    stored.Transfer(build);
    build.EndNode();

    // Each stored axis starts as a new axis; the stored fields are read and the absent ones
    // keep the new axis' values.
    SafeReadObjectBytes(m_Input, tree, bytes);
    ASSERT_EQ(m_Input.GetAxes().size(), 1u);
    const InputAxis& aim = AxisAt(m_Input, 0);
    EXPECT_STREQ(aim.GetName().c_str(), "Aim");
    EXPECT_EQ(aim.GetNameHash(), InputAxisNameHash("Aim"));
    EXPECT_EQ(aim.positiveButton, 'e');
    EXPECT_EQ(aim.altPositiveButton, 0);
    EXPECT_EQ(aim.sensitivity, 0.1f);
    EXPECT_EQ(aim.dead, 0.001f);
}
} // namespace
