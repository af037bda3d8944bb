#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/iOS/Pasteboard.h"
#include "ScriptApi/VeltaEngine/TextEditBuffer.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

namespace
{
using namespace Quenix::Literals;
using VeltaEngine::TextEditBuffer;

class TextEditBufferTest : public ScriptingBridgeTest
{
protected:
    static Quenix::Ref<TextEditBuffer> Buffer(const char* text, bool multiline = false)
    {
        auto buffer = Quenix::New<TextEditBuffer>();
        buffer->multiLineEdit = multiline;
        buffer->SetText(Quenix::String::FromUtf8(text));
        return buffer;
    }
    static std::string Text(const Quenix::Ref<TextEditBuffer>& buffer) { return Quenix::ToUtf8(buffer->GetText()); }
};
} // namespace

TEST_F(TextEditBufferTest, AFocusedSingleLineBufferCopiesEverythingUnlessItIsAPassword)
{
    SetPasteboardString("before");
    auto buffer = Buffer("abc");
    buffer->TakeFocus();
    EXPECT_TRUE(buffer->focused);
    buffer->CopyToClipboard();
    EXPECT_EQ(PasteboardString(), "abc");

    auto secret = Buffer("pin");
    secret->passwordField = true;
    secret->TakeFocus();
    secret->CopyToClipboard();
    EXPECT_EQ(PasteboardString(), "abc");

    auto multiline = Buffer("xyz", true);
    multiline->TakeFocus(); // caret and anchor at the start: nothing selected
    multiline->CopyToClipboard();
    EXPECT_EQ(PasteboardString(), "abc");
}

TEST_F(TextEditBufferTest, PastingFlattensLineBreaksInASingleLineBufferOnly)
{
    struct Case
    {
        bool multiline;
        const char* pasted;
        const char* text;
    };
    const Case cases[] = {
        {false, "one\r\ntwo\nthree\rfour", "one two three four"},
        {true, "one\r\ntwo", "one\r\ntwo"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pasted);
        SetPasteboardString(c.pasted);
        auto buffer = Buffer("", c.multiline);
        EXPECT_TRUE(buffer->PasteFromClipboard());
        EXPECT_EQ(Text(buffer), c.text);
        EXPECT_EQ(buffer->GetCaret(), buffer->GetText().Length());
    }
    SetPasteboardString("");
    auto untouched = Buffer("keep");
    untouched->SelectEverything();
    EXPECT_FALSE(untouched->PasteFromClipboard());
    EXPECT_EQ(Text(untouched), "keep");
}

TEST_F(TextEditBufferTest, CaretAndAnchorStayWithinTheText)
{
    auto buffer = Buffer("hello");
    buffer->SetCaret(100);
    EXPECT_EQ(buffer->GetCaret(), 5);
    EXPECT_TRUE(buffer->revealCaret);
    buffer->SetCaret(-3);
    EXPECT_EQ(buffer->GetCaret(), 0);
    buffer->SetAnchor(4);
    buffer->SetText("hi"_qs);
    EXPECT_EQ(buffer->GetAnchor(), 2);
}

TEST_F(TextEditBufferTest, RemovingAndReplacingTheSelection)
{
    auto buffer = Buffer("abcdef");
    buffer->SetCaret(4);
    buffer->SetAnchor(1);
    EXPECT_TRUE(buffer->RemoveSelection());
    EXPECT_EQ(Text(buffer), "aef");
    EXPECT_EQ(buffer->GetCaret(), 1);
    EXPECT_EQ(buffer->GetAnchor(), 1);
    EXPECT_FALSE(buffer->RemoveSelection());

    buffer->SetAnchor(3);
    buffer->ReplaceSelectionWith("XY"_qs);
    EXPECT_EQ(Text(buffer), "aXY");
    EXPECT_EQ(buffer->GetCaret(), 3);
    EXPECT_EQ(RaisedBy([&] { buffer->ReplaceSelectionWith(nullptr); }).first, "ArgumentNullException");
}
