#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace System::Xml
{
// System.Xml.XmlException: text that is no well-formed XML; the message names the line.
QUENIX_EXCEPTION_CLASS(XmlException, SystemException)

enum class XmlNodeType : std::int32_t
{
    None = 0,
    Element = 1,
    Text = 3,
    CDATA = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
};
QUENIX_ENUM(XmlNodeType);

class XmlDocument;
class XmlElement;

// System.Xml.XmlNode, for reading: a node of a parsed document (libxml2's tree, which the
// document owns; a node keeps its document alive).
class XmlNode : public Quenix::Object
{
    QUENIX_CLASS(XmlNode, Quenix::Object);

public:
    XmlNode() = default;
    XmlNodeType get_NodeType() const;
    // The qualified name ("prefix:local") of an element, "#text", "#comment", "#document", ...
    Quenix::String get_Name() const;
    Quenix::String get_LocalName() const;
    Quenix::String get_Prefix() const;
    Quenix::String get_NamespaceURI() const;
    // The text of the node and everything below it.
    Quenix::String get_InnerText() const;
    Quenix::Ref<XmlNode> get_ParentNode() const;
    Quenix::Ref<XmlNode> get_FirstChild() const;
    Quenix::Ref<XmlNode> get_NextSibling() const;
    Quenix::Array<Quenix::Ref<XmlNode>> get_ChildNodes() const;
    // The first child element of that qualified name, null when none (the script indexer).
    Quenix::Ref<XmlElement> get_Item(const Quenix::String& name) const;
    // The namespace the prefix stands for here ("" when none; "xmlns" and "xml" as fixed).
    Quenix::String GetNamespaceOfPrefix(const Quenix::String& prefix) const;

    // The document's node for the libxml2 node (null for null).
    static Quenix::Ref<XmlNode> Wrap(const Quenix::Ref<XmlDocument>& document, void* node);

protected:
    Quenix::Ref<XmlDocument> OwnerDocumentRef() const;
    void* m_Node = nullptr;
    // Null for the document itself.
    Quenix::Ref<XmlDocument> m_Document;
};

// System.Xml.XmlElement: an element and its attributes.
class XmlElement final : public XmlNode
{
    QUENIX_CLASS(XmlElement, XmlNode);

public:
    XmlElement() = default;
    // The attribute of that qualified name, "" when the element has none.
    Quenix::String GetAttribute(const Quenix::String& name) const;
    // The attribute of that local name in that namespace, "" when none.
    Quenix::String GetAttribute(const Quenix::String& localName, const Quenix::String& namespaceURI) const;
    bool HasAttribute(const Quenix::String& name) const;
};

// System.Xml.XmlDocument, for reading: parses a file or a text into a tree. Entities are not
// expanded and nothing is fetched from the network; the parser's own depth and size limits
// stand.
class XmlDocument final : public XmlNode
{
    QUENIX_CLASS(XmlDocument, XmlNode);

public:
    XmlDocument() = default;
    ~XmlDocument() override;

    // A null name or text raises ArgumentNullException, a file that cannot be read or text that
    // is not well formed XmlException naming the file or line. A new load replaces the tree;
    // the old trees stay until the document goes, so that nodes taken from them stay valid.
    void Load(const Quenix::String& filename);
    void LoadXml(const Quenix::String& xml);
    Quenix::Ref<XmlElement> get_DocumentElement() const;

private:
    void Adopt(void* document);
    // Reads with the parser context `read` is given; `where` names the input in a failure.
    template <class Read>
    void Parse(const std::string& where, Read read);

    std::vector<void*> m_OldTrees;
};
} // namespace System::Xml
