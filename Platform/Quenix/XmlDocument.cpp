#include "Platform/Quenix/XmlDocument.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Throw.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <string>
#include <vector>

namespace System::Xml
{
using namespace Quenix::Literals;

namespace
{
// No entity expansion, no network, no DTD loading; errors are collected, not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

xmlNodePtr NodeOf(void* node)
{
    return static_cast<xmlNodePtr>(node);
}

Quenix::String TextOf(const xmlChar* text)
{
    return Quenix::StringFromUtf8(text != nullptr ? reinterpret_cast<const char*>(text) : "");
}

std::string QualifiedName(const xmlNode* node)
{
    const std::string local = node->name != nullptr ? reinterpret_cast<const char*>(node->name) : "";
    if (node->ns != nullptr && node->ns->prefix != nullptr)
        return std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":" + local;
    return local;
}

const char* FixedName(xmlElementType type)
{
    switch (type)
    {
    case XML_TEXT_NODE:
        return "#text";
    case XML_CDATA_SECTION_NODE:
        return "#cdata-section";
    case XML_COMMENT_NODE:
        return "#comment";
    case XML_DOCUMENT_NODE:
        return "#document";
    default:
        return nullptr;
    }
}

// The attribute of that qualified name ("prefix:local" or "local"), null when none.
xmlAttrPtr FindAttribute(xmlNodePtr element, const Quenix::String& name)
{
    if (name.IsNull())
        Quenix::Throw<ArgumentNullException>("name"_qs);
    const std::string wanted = Quenix::ToUtf8(name);
    for (xmlAttrPtr attribute = element->properties; attribute != nullptr; attribute = attribute->next)
    {
        std::string qualified = reinterpret_cast<const char*>(attribute->name);
        if (attribute->ns != nullptr && attribute->ns->prefix != nullptr)
            qualified = std::string(reinterpret_cast<const char*>(attribute->ns->prefix)) + ":" + qualified;
        if (qualified == wanted)
            return attribute;
    }
    return nullptr;
}

[[noreturn]] void ThrowParseFailure(xmlParserCtxtPtr context, const std::string& where)
{
    const xmlError* error = xmlCtxtGetLastError(context);
    std::string message = where + ": the XML is not well formed";
    if (error != nullptr && error->message != nullptr)
    {
        std::string detail = error->message;
        while (!detail.empty() && detail.back() == '\n')
            detail.pop_back();
        message += " (line " + std::to_string(error->line) + ": " + detail + ")";
    }
    xmlFreeParserCtxt(context);
    Quenix::Throw<XmlException>(Quenix::StringFromUtf8(message));
}
} // namespace

Quenix::Ref<XmlNode> XmlNode::Wrap(const Quenix::Ref<XmlDocument>& document, void* node)
{
    if (node == nullptr)
        return nullptr;
    Quenix::Ref<XmlNode> wrapped;
    if (NodeOf(node)->type == XML_ELEMENT_NODE)
        wrapped = Quenix::New<XmlElement>();
    else
        wrapped = Quenix::New<XmlNode>();
    wrapped->m_Node = node;
    wrapped->m_Document = document;
    return wrapped;
}

Quenix::Ref<XmlDocument> XmlNode::OwnerDocumentRef() const
{
    if (m_Document.Get() != nullptr)
        return m_Document;
    return Quenix::Ref<XmlDocument>(static_cast<XmlDocument*>(const_cast<XmlNode*>(this)));
}

XmlNodeType XmlNode::get_NodeType() const
{
    if (m_Node == nullptr)
        return XmlNodeType::None;
    switch (NodeOf(m_Node)->type)
    {
    case XML_ELEMENT_NODE:
        return XmlNodeType::Element;
    case XML_TEXT_NODE:
        return XmlNodeType::Text;
    case XML_CDATA_SECTION_NODE:
        return XmlNodeType::CDATA;
    case XML_PI_NODE:
        return XmlNodeType::ProcessingInstruction;
    case XML_COMMENT_NODE:
        return XmlNodeType::Comment;
    case XML_DOCUMENT_NODE:
        return XmlNodeType::Document;
    default:
        return XmlNodeType::None;
    }
}

Quenix::String XmlNode::get_Name() const
{
    if (m_Node == nullptr)
        return ""_qs;
    if (const char* fixed = FixedName(NodeOf(m_Node)->type))
        return Quenix::StringFromUtf8(fixed);
    return Quenix::StringFromUtf8(QualifiedName(NodeOf(m_Node)));
}

Quenix::String XmlNode::get_LocalName() const
{
    if (m_Node == nullptr)
        return ""_qs;
    if (const char* fixed = FixedName(NodeOf(m_Node)->type))
        return Quenix::StringFromUtf8(fixed);
    return TextOf(NodeOf(m_Node)->name);
}

Quenix::String XmlNode::get_Prefix() const
{
    const xmlNode* node = NodeOf(m_Node);
    return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr ? TextOf(node->ns->prefix) : ""_qs;
}

Quenix::String XmlNode::get_NamespaceURI() const
{
    const xmlNode* node = NodeOf(m_Node);
    return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr ? TextOf(node->ns->href) : ""_qs;
}

Quenix::String XmlNode::get_InnerText() const
{
    if (m_Node == nullptr)
        return ""_qs;
    xmlChar* text = xmlNodeGetContent(NodeOf(m_Node));
    Quenix::String result = TextOf(text);
    xmlFree(text);
    return result;
}

Quenix::Ref<XmlNode> XmlNode::get_ParentNode() const
{
    const xmlNode* node = NodeOf(m_Node);
    return node != nullptr ? Wrap(OwnerDocumentRef(), node->parent) : nullptr;
}

Quenix::Ref<XmlNode> XmlNode::get_FirstChild() const
{
    const xmlNode* node = NodeOf(m_Node);
    return node != nullptr ? Wrap(OwnerDocumentRef(), node->children) : nullptr;
}

Quenix::Ref<XmlNode> XmlNode::get_NextSibling() const
{
    const xmlNode* node = NodeOf(m_Node);
    return node != nullptr && node->type != XML_DOCUMENT_NODE ? Wrap(OwnerDocumentRef(), node->next) : nullptr;
}

Quenix::Array<Quenix::Ref<XmlNode>> XmlNode::get_ChildNodes() const
{
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = m_Node != nullptr ? NodeOf(m_Node)->children : nullptr; child != nullptr; child = child->next)
        children.push_back(child);
    auto result = Quenix::Array<Quenix::Ref<XmlNode>>::New(static_cast<std::int32_t>(children.size()));
    const Quenix::Ref<XmlDocument> document = OwnerDocumentRef();
    for (std::size_t i = 0; i < children.size(); ++i)
        result[static_cast<std::int32_t>(i)] = Wrap(document, children[i]);
    return result;
}

Quenix::Ref<XmlElement> XmlNode::get_Item(const Quenix::String& name) const
{
    const std::string wanted = Quenix::ToUtf8(name);
    for (xmlNodePtr child = m_Node != nullptr ? NodeOf(m_Node)->children : nullptr; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && QualifiedName(child) == wanted)
            return Quenix::Ref<XmlElement>(static_cast<XmlElement*>(Wrap(OwnerDocumentRef(), child).Get()));
    return nullptr;
}

Quenix::String XmlNode::GetNamespaceOfPrefix(const Quenix::String& prefix) const
{
    if (prefix.IsNull())
        Quenix::Throw<ArgumentNullException>("prefix"_qs);
    const std::string text = Quenix::ToUtf8(prefix);
    if (text == "xmlns")
        return "http://www.w3.org/2000/xmlns/"_qs;
    if (text == "xml")
        return "http://www.w3.org/XML/1998/namespace"_qs;
    xmlNodePtr node = NodeOf(m_Node);
    if (node == nullptr || node->type == XML_DOCUMENT_NODE)
        return ""_qs;
    xmlNsPtr found =
        xmlSearchNs(node->doc, node, text.empty() ? nullptr : reinterpret_cast<const xmlChar*>(text.c_str()));
    return found != nullptr ? TextOf(found->href) : ""_qs;
}

Quenix::String XmlElement::GetAttribute(const Quenix::String& name) const
{
    const xmlAttrPtr attribute = FindAttribute(NodeOf(m_Node), name);
    if (attribute == nullptr)
        return ""_qs;
    xmlChar* value = xmlNodeListGetString(NodeOf(m_Node)->doc, attribute->children, 1);
    Quenix::String result = TextOf(value);
    xmlFree(value);
    return result;
}

Quenix::String XmlElement::GetAttribute(const Quenix::String& localName, const Quenix::String& namespaceURI) const
{
    if (localName.IsNull())
        Quenix::Throw<ArgumentNullException>("localName"_qs);
    const std::string local = Quenix::ToUtf8(localName);
    const std::string space = namespaceURI.IsNull() ? std::string() : Quenix::ToUtf8(namespaceURI);
    xmlChar* value = space.empty()
                         ? xmlGetNoNsProp(NodeOf(m_Node), reinterpret_cast<const xmlChar*>(local.c_str()))
                         : xmlGetNsProp(NodeOf(m_Node), reinterpret_cast<const xmlChar*>(local.c_str()),
                                        reinterpret_cast<const xmlChar*>(space.c_str()));
    Quenix::String result = TextOf(value);
    xmlFree(value);
    return result;
}

bool XmlElement::HasAttribute(const Quenix::String& name) const
{
    return FindAttribute(NodeOf(m_Node), name) != nullptr;
}

XmlDocument::~XmlDocument()
{
    if (m_Node != nullptr)
        xmlFreeDoc(static_cast<xmlDocPtr>(m_Node));
    for (void* tree : m_OldTrees)
        xmlFreeDoc(static_cast<xmlDocPtr>(tree));
}

void XmlDocument::Adopt(void* document)
{
    if (m_Node != nullptr)
        m_OldTrees.push_back(m_Node);
    m_Node = document;
}

void XmlDocument::Load(const Quenix::String& filename)
{
    if (filename.IsNull())
        Quenix::Throw<ArgumentNullException>("filename"_qs);
    const std::string path = Quenix::ToUtf8(filename);
    Parse("'" + path + "'", [&path](xmlParserCtxtPtr context) {
        return xmlCtxtReadFile(context, path.c_str(), nullptr, kParseOptions);
    });
}

void XmlDocument::LoadXml(const Quenix::String& xml)
{
    if (xml.IsNull())
        Quenix::Throw<ArgumentNullException>("xml"_qs);
    const std::string text = Quenix::ToUtf8(xml);
    Parse("The text", [&text](xmlParserCtxtPtr context) {
        return xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), "text", "UTF-8", kParseOptions);
    });
}

template <class Read>
void XmlDocument::Parse(const std::string& where, Read read)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr)
        Quenix::Throw<XmlException>("The XML parser could not be made"_qs);
    xmlDocPtr document = read(context);
    if (document == nullptr)
        ThrowParseFailure(context, where);
    xmlFreeParserCtxt(context);
    Adopt(document);
}

Quenix::Ref<XmlElement> XmlDocument::get_DocumentElement() const
{
    if (m_Node == nullptr)
        return nullptr;
    xmlNodePtr root = xmlDocGetRootElement(static_cast<xmlDocPtr>(m_Node));
    return root != nullptr ? Quenix::Ref<XmlElement>(static_cast<XmlElement*>(Wrap(OwnerDocumentRef(), root).Get()))
                           : nullptr;
}

const Quenix::ClassInfo& QuenixDescribeEnum(XmlNodeType)
{
    static const Quenix::EnumValueInfo values[] = {
        {"None", 0}, {"Element", 1}, {"Text", 3}, {"CDATA", 4}, {"ProcessingInstruction", 7}, {"Comment", 8},
        {"Document", 9},
    };
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<XmlNodeType>("System.Xml", "XmlNodeType", values);
    return info;
}

Quenix::String XmlException::DefaultMessage()
{
    return "The XML is not well formed."_qs;
}

const Quenix::ClassInfo& XmlException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<XmlException>("System.Xml", "XmlException");
    return info;
}

const Quenix::ClassInfo& XmlNode::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&XmlNode::get_Name>("get_Name"),
        DescribeMethod<&XmlNode::get_LocalName>("get_LocalName"),
        DescribeMethod<&XmlNode::get_NamespaceURI>("get_NamespaceURI"),
        DescribeMethod<&XmlNode::get_InnerText>("get_InnerText"),
        DescribeMethod<&XmlNode::get_FirstChild>("get_FirstChild"),
        DescribeMethod<&XmlNode::get_NextSibling>("get_NextSibling"),
        DescribeMethod<&XmlNode::get_ChildNodes>("get_ChildNodes"),
        DescribeMethod<&XmlNode::get_Item>("get_Item"),
        DescribeMethod<&XmlNode::GetNamespaceOfPrefix>("GetNamespaceOfPrefix"),
    };
    static const ClassInfo info = DescribeClass<XmlNode>("System.Xml", "XmlNode", methods);
    return info;
}

const Quenix::ClassInfo& XmlElement::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<Quenix::String (XmlElement::*)(const Quenix::String&) const>(&XmlElement::GetAttribute)>(
            "GetAttribute"),
        DescribeMethod<&XmlElement::HasAttribute>("HasAttribute"),
    };
    static const ClassInfo info = DescribeClass<XmlElement>("System.Xml", "XmlElement", methods);
    return info;
}

const Quenix::ClassInfo& XmlDocument::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&XmlDocument::Load>("Load"),
        DescribeMethod<&XmlDocument::LoadXml>("LoadXml"),
        DescribeMethod<&XmlDocument::get_DocumentElement>("get_DocumentElement"),
    };
    static const ClassInfo info = DescribeClass<XmlDocument>("System.Xml", "XmlDocument", methods);
    return info;
}
} // namespace System::Xml
