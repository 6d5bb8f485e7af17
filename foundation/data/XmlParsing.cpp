/*
 * Turns XML bytes into a tree of JUCE elements by letting expat drive a builder through callbacks,
 * and keeps awkward characters intact in text that goes through XML. A parse creates the expat
 * parser, registers the builder's callbacks, feeds the bytes in chunks and then hands over the
 * finished tree or a reason for refusing it. The builder shares the parser handle so that a
 * callback can stop the parse. Escaping and unescaping are separate steps that the parse doesn't
 * apply: callers escape before writing and unescape after reading.
 */
#include "foundation/data/XmlParsing.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
// Builds the tree from expat's callbacks, which arrive in document order. Character data collects
// in pendingText until markup ends the run, because expat may deliver one run of text in several
// calls.
class TreeBuilder
{
public:
    explicit TreeBuilder (XML_Parser p) : parser (p) {}

    std::unique_ptr<juce::XmlElement> root;
    // Empty unless the builder itself refused the text; syntax errors found by expat are not
    // recorded here.
    juce::String problem;

    static void XMLCALL startElement (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*> (self)->start (name, attributes);
    }
    static void XMLCALL endElement (void* self, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->end();
    }
    static void XMLCALL characters (void* self, const XML_Char* text, int length)
    {
        static_cast<TreeBuilder*> (self)->pendingText.append (text, (size_t) length);
    }
    // The text before the section must be flushed while inCData is still false, since flushText
    // does nothing once it is set. Otherwise that text would run into the section's own element.
    static void XMLCALL startCData (void* self)
    {
        auto* builder = static_cast<TreeBuilder*> (self);
        builder->flushText();
        builder->inCData = true;
    }
    static void XMLCALL endCData (void* self)
    {
        auto* builder = static_cast<TreeBuilder*> (self);
        builder->addText (true);
        builder->inCData = false;
    }
    // Called for a declaration, so the parse stops before content can refer to the entity.
    // Built-in ones such as "&amp;" need no declaration and still work.
    static void XMLCALL entityDeclaration (void* self, const XML_Char*, int, const XML_Char*, int,
                                           const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->fail ("the text declares entities, which are not accepted");
    }

private:
    // Keeps the first reason, because expat can still make a few callbacks after being stopped.
    // XML_FALSE makes the stop final, so XML_Parse returns an error.
    void fail (const juce::String& why)
    {
        if (problem.isEmpty())
            problem = why;
        XML_StopParser (parser, XML_FALSE);
    }

    void start (const XML_Char* name, const XML_Char** attributes)
    {
        flushText();
        // The open elements are counted before this one is added: with a limit of 256, the 256th
        // level is accepted and the 257th refused.
        if ((int) open.size() >= maxXmlDepth)
        {
            fail ("elements are nested more than " + juce::String (maxXmlDepth) + " deep");
            return;
        }

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        // expat passes names and values alternately in one array that ends with a null pointer.
        for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2)
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributes[i])),
                                   juce::String::fromUTF8 (attributes[i + 1]));

        // The raw pointer is taken before ownership moves to root or to the parent element, and
        // stays valid because the tree keeps the element alive.
        auto* raw = element.get();
        if (open.empty())
            root = std::move (element);
        else
            open.back()->addChildElement (element.release());
        open.push_back (raw);
    }

    void end()
    {
        flushText();
        if (! open.empty())
            open.pop_back();
    }

    // Text between markup becomes one text element, as juce::XmlDocument makes it, unless
    // it is only white space; a CDATA section always becomes its own.
    void flushText()
    {
        if (! inCData)
            addText (false);
    }

    // Clears the pending text even when nothing is added, so dropped white space can't leak into
    // the next run.
    void addText (bool keepWhitespace)
    {
        if (! open.empty() && (keepWhitespace || containsNonWhitespace()))
            open.back()->addChildElement (juce::XmlElement::createTextElement (
                juce::String::fromUTF8 (pendingText.data(), (int) pendingText.size())));
        pendingText.clear();
    }

    bool containsNonWhitespace() const
    {
        for (char c : pendingText)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return true;
        return false;
    }

    XML_Parser parser;
    // The path from the root to the innermost open element; these pointers own nothing.
    std::vector<juce::XmlElement*> open;
    std::string pendingText;
    bool inCData = false;
};

struct ParserDeleter
{
    void operator() (XML_ParserStruct* p) const noexcept { XML_ParserFree (p); }
};
}

std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size, juce::String* error)
{
    // Writes error on success too, as an empty text, so an old message doesn't survive in the
    // caller's string.
    const auto result = [&] (std::unique_ptr<juce::XmlElement> tree, const juce::String& why)
    {
        if (error != nullptr)
            *error = why;
        return tree;
    };

    // The encoding is fixed: a declaration naming another one is not followed.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));
    if (parser == nullptr)
        return result (nullptr, "there is not enough memory to read the text");

    TreeBuilder builder (parser.get());
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), TreeBuilder::startElement, TreeBuilder::endElement);
    XML_SetCharacterDataHandler (parser.get(), TreeBuilder::characters);
    XML_SetCdataSectionHandler (parser.get(), TreeBuilder::startCData, TreeBuilder::endCData);
    XML_SetEntityDeclHandler (parser.get(), TreeBuilder::entityDeclaration);
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    const auto* bytes = static_cast<const char*> (data);
    size_t done = 0;
    bool ok = true;
    // Runs at least once, so empty input still gets a final call and expat reports the missing
    // element. XML_Parse takes an int length, hence the chunks for larger sizes.
    do
    {
        const int chunk = (int) std::min<size_t> (size - done, (size_t) INT_MAX / 2);
        const bool last = done + (size_t) chunk == size;
        ok = XML_Parse (parser.get(), bytes + done, chunk, last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
        done += (size_t) chunk;
    } while (ok && done < size);

    // Checked before expat's own error, which after a stop would only say that parsing was
    // aborted.
    if (builder.problem.isNotEmpty())
        return result (nullptr, builder.problem);
    if (! ok)
        return result (nullptr, juce::String (XML_ErrorString (XML_GetErrorCode (parser.get())))
                                    + " at line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser.get())));
    if (builder.root == nullptr)
        return result (nullptr, "the text holds no element");
    return result (std::move (builder.root), {});
}

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, juce::String* error)
{
    const char* utf8 = text.toRawUTF8();
    return parseXmlBytes (utf8, std::strlen (utf8), error);
}

namespace
{
constexpr juce::juce_wchar xmlEscapeLead = 0xe000;

bool needsXmlEscape (juce::juce_wchar c) noexcept
{
    if (c < 0x20)
        return c != '\t' && c != '\n';
    return c == 0xfffe || c == 0xffff || c == xmlEscapeLead;
}
}

juce::String escapeXmlText (const juce::String& text)
{
    bool any = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        any = any || needsXmlEscape (*p);
    if (! any)
        return text;

    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 16);
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // The fixed width of four digits keeps following text apart: character 4 before "1"
        // becomes the lead and "00041", which reads back as character 4 and then "1".
        if (needsXmlEscape (c))
            out << juce::String::charToString (xmlEscapeLead) << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        else
            out << juce::String::charToString (c);
    }
    return out;
}

juce::String unescapeXmlText (const juce::String& text)
{
    if (! text.containsChar (xmlEscapeLead))
        return text;

    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == xmlEscapeLead)
        {
            // Reads ahead on a copy, so that when the digits don't fit, p still stands just after
            // the lead and what follows is copied as ordinary text.
            auto digits = p;
            juce::String hex;
            for (int i = 0; i < 4 && juce::CharacterFunctions::getHexDigitValue (*digits) >= 0; ++i)
                hex << juce::String::charToString (digits.getAndAdvance());
            // Four zeros are left as they stand, because a zero character would end the string.
            if (hex.length() == 4 && hex.getHexValue32() != 0)
            {
                out << juce::String::charToString ((juce::juce_wchar) hex.getHexValue32());
                p = digits;
                continue;
            }
        }
        out << juce::String::charToString (c);
    }
    return out;
}
