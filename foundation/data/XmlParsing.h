#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses XML that comes from outside the program (files, archive entries, stored texts)
// into the same juce::XmlElement tree juce::parseXML builds: elements with their
// attributes, and text elements for character data that is not only white space and for
// each CDATA section. Comments and processing instructions are dropped. The parser is
// expat, made for hostile input: invalid UTF-8, cut-off entities and unclosed markup are
// errors, not reads past the end. Entity declarations are refused outright (no expansion
// bombs, nothing fetched) and nesting deeper than maxXmlDepth is refused.
// Gives null and, through error, the reason when the text is not well-formed.
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, juce::String* error = nullptr);
std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size, juce::String* error = nullptr);

constexpr int maxXmlDepth = 256;

// Texts written as XML character data that must read back as written. XML 1.0 forbids most
// control characters (JUCE writes them as references such as "&#4;", which every reader then
// refuses), U+FFFE and U+FFFF, and a reader turns a carriage return into a line feed. JUCE's
// writer gives text no reference for a carriage return, so these characters, and the
// escape's own lead character U+E000, are written as U+E000 followed by four hex digits of
// the character; unescapeXmlText undoes it (a lead not followed by four hex digits stays).
juce::String escapeXmlText (const juce::String& text);
juce::String unescapeXmlText (const juce::String& text);
