#pragma once

#include <juce_core/juce_core.h>

#include "foundation/image/SxSmartPtr.h"

#include <memory>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The one named-value record of the system: settings, presets, projects and undo states.
// Text pairs with case-sensitive keys, plus colour images and alpha images (each under a
// path text) and named child sets. A value type: copies share the images (reference
// counted) and copy the child sets.
class SxPropertySet : public juce::PropertySet
{
public:
    SxPropertySet();
    SxPropertySet (const SxPropertySet& other);
    SxPropertySet& operator= (const SxPropertySet& other);
    ~SxPropertySet() override;

    // ---- typed values ----

    using juce::PropertySet::setValue;

    // Decimal text: "-3", "0", "250".
    void setIntValue (juce::StringRef key, int value);
    // "1" or "0".
    void setBoolValue (juce::StringRef key, bool value);
    // Six significant digits in the general number format: "0.1", "123.457", "1e+06".
    void setFloatValue (juce::StringRef key, float value);
    void setStringValue (juce::StringRef key, const juce::String& value);
    // Stores the element as a one-line XML document with its header (the empty text for
    // null); read it back with getXmlValue.
    void setValue (juce::StringRef key, const juce::XmlElement* xml);

    // The value parsed as XML with the parser for outside text (stored values come from
    // files); null when missing or not well-formed. Hides the base class's version.
    std::unique_ptr<juce::XmlElement> getXmlValue (juce::StringRef key) const;

    // getDoubleValue narrowed to float.
    float getFloatValue (juce::StringRef key, float defaultValue = 0.0f) const noexcept;

    // ---- images ----

    // Keeps one reference of image under path; nothing when the path is already listed.
    void addImage (SxImageRgbaBytes* image, const juce::String& path);
    void addAlphaImage (SxImageAlphaByte* image, const juce::String& path);
    // The alpha image listed under path, or null; no reference is taken for the caller.
    SxImageAlphaByte* findAlphaImage (const juce::String& path) const;

    // ---- child sets ----

    // Adds a copy of set under name; nothing when the name is already listed.
    void addChildSet (const SxPropertySet& set, const juce::String& name);
    // A copy of the child set of that name, or an empty set.
    SxPropertySet getChildSet (const juce::String& name) const;

    // ---- XML form ----

    // A "plist" element (the tag name is not used) holding one "dict" of "key"/"string"
    // pairs; the images are written into the pairs of a private copy first. Child sets
    // are not exported. Keys and values go through escapeXmlText, so every text, control
    // characters and carriage returns included, reads back as written.
    std::unique_ptr<juce::XmlElement> createXml (const juce::String& tagName) const;
    // Replaces the pairs with the element's and adds the images it carries. Images and
    // child sets already held are kept, so restore into a fresh set.
    void restoreFromXml (const juce::XmlElement& element);

    // ---- binary forms ----

    // The plain record: int32 pair count, then key NUL value NUL for each pair. False
    // when the destination refused a write.
    bool writeToStream (juce::OutputStream& destination) const;
    // "CPRP" followed by a zlib stream of the plain record.
    bool writeToCompressedStream (juce::OutputStream& destination) const;
    // Adds the pairs of a plain or compressed record (the set is not cleared first) and
    // returns how many pairs were set. A record cut short or damaged keeps the pairs read
    // before the damage; status, when given, then says what went wrong. The source may be
    // read ahead of the record's end: callers that read on position the source themselves.
    int readFromStream (juce::InputStream& source, juce::Result* status = nullptr);

private:
    // The base offers the pairs only through a non-const accessor.
    const juce::StringPairArray& pairs() const noexcept { return const_cast<SxPropertySet*> (this)->getAllProperties(); }
    void releaseImagesAndChildren();
    void copyImagesAndChildrenFrom (const SxPropertySet& other);

    std::vector<SxRef<SxImageRgbaBytes>> images;
    juce::StringArray imagePaths;
    std::vector<SxRef<SxImageAlphaByte>> alphaImages;
    juce::StringArray alphaImagePaths;
    std::vector<SxPropertySet> childSets;
    juce::StringArray childSetNames;

    JUCE_LEAK_DETECTOR (SxPropertySet)
};
