#include "Platform/Quenix/XmlDocument.h"

#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace System;
using namespace System::Xml;
using namespace Quenix::Literals;

namespace
{
// A manifest as the SDK's settings export reads it: a root, an application element with a
// namespaced attribute prefix, metadata children, a comment and text.
constexpr const char* kManifest = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="com.example.game">
  <!-- settings -->
  <application android:label="Game &amp; more">
    <meta-data android:name="first" android:value="one"/>
    <meta-data android:name="second" android:value="two"/>
  </application>
  <note>plain <b>text</b></note>
</manifest>
)";

std::string Utf8(const Quenix::String& text)
{
    return Quenix::ToUtf8(text);
}
} // namespace

TEST(XmlDocumentTest, ADocumentIsWalkedByItsElementsAttributesAndNamespaces)
{
    auto document = Quenix::New<XmlDocument>();
    document->LoadXml(Quenix::StringFromUtf8(kManifest));
    Quenix::Ref<XmlElement> root = document->get_DocumentElement();
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(Utf8(root->get_Name()), "manifest");
    EXPECT_EQ(Utf8(root->GetAttribute("package"_qs)), "com.example.game");
    EXPECT_EQ(Utf8(root->GetAttribute("missing"_qs)), "");
    Quenix::Ref<XmlElement> application = root->get_Item("application"_qs);
    ASSERT_NE(application.Get(), nullptr);
    const std::string android = Utf8(application->GetNamespaceOfPrefix("android"_qs));
    EXPECT_EQ(android, "http://schemas.android.com/apk/res/android");
    EXPECT_EQ(Utf8(application->GetAttribute("android:label"_qs)), "Game & more");
    EXPECT_EQ(Utf8(application->GetAttribute("label"_qs, Quenix::StringFromUtf8(android))), "Game & more");
    EXPECT_TRUE(application->HasAttribute("android:label"_qs));
    EXPECT_FALSE(application->HasAttribute("label"_qs));
    EXPECT_EQ(Utf8(application->GetNamespaceOfPrefix("none"_qs)), "");

    std::vector<std::string> names;
    for (const Quenix::Ref<XmlNode>& child : application->get_ChildNodes())
        if (child->get_NodeType() == XmlNodeType::Element)
            names.push_back(Utf8(static_cast<XmlElement*>(child.Get())->GetAttribute("android:name"_qs)));
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));

    Quenix::Ref<XmlNode> first = root->get_FirstChild();
    while (first.Get() != nullptr && first->get_NodeType() == XmlNodeType::Text)
        first = first->get_NextSibling();
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first->get_NodeType(), XmlNodeType::Comment);
    EXPECT_EQ(Utf8(first->get_Name()), "#comment");
    EXPECT_EQ(Utf8(root->get_Item("note"_qs)->get_InnerText()), "plain text");
    EXPECT_EQ(application->get_ParentNode().Get() != nullptr, true);
    EXPECT_EQ(Utf8(application->get_ParentNode()->get_Name()), "manifest");
    EXPECT_EQ(root->get_Item("absent"_qs).Get(), nullptr);
}

// Text that is no XML names its line; a missing file names itself; entities from outside are
// not fetched or expanded; nodes of a replaced tree stay readable.
TEST(XmlDocumentTest, BadTextAndFilesAreRefusedWithTheirPlace)
{
    auto document = Quenix::New<XmlDocument>();
    try
    {
        document->LoadXml("<a>\n<b></a>"_qs);
        ADD_FAILURE() << "mismatched tags were read";
    }
    catch (const Quenix::Thrown<XmlException>& thrown)
    {
        EXPECT_NE(Utf8(thrown.Object()->get_Message()).find("line 2"), std::string::npos)
            << Utf8(thrown.Object()->get_Message());
    }
    EXPECT_THROW(document->LoadXml(""_qs), Quenix::Thrown<XmlException>);
    EXPECT_THROW(document->LoadXml(nullptr), Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(document->Load("/no/such/folder/manifest.xml"_qs), Quenix::Thrown<XmlException>);

    const std::string secret = (std::filesystem::temp_directory_path() / ("velta-xml-" + std::to_string(::getpid()))).string();
    std::ofstream(secret) << "SECRET";
    document->LoadXml(Quenix::StringFromUtf8("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret + "\">]><a>&e;</a>"));
    EXPECT_EQ(Utf8(document->get_DocumentElement()->get_InnerText()).find("SECRET"), std::string::npos);
    std::filesystem::remove(secret);

    document->LoadXml("<old><kept/></old>"_qs);
    Quenix::Ref<XmlElement> kept = document->get_DocumentElement()->get_Item("kept"_qs);
    document->LoadXml("<new/>"_qs);
    EXPECT_EQ(Utf8(kept->get_Name()), "kept");
    EXPECT_EQ(Utf8(document->get_DocumentElement()->get_Name()), "new");
}
