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
