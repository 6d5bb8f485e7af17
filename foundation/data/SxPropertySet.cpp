/*
 * Adds shared images and named child sets to JUCE's property set and carries the pairs through an
 * XML form and a binary record. createXml turns the images into pairs on a copy, and
 * restoreFromXml builds images from such pairs again; neither touches the child sets. Images and
 * their paths lie in parallel lists, as do child sets and their names, so both lists of a pair
 * must change together. The binary record exists plain or compressed, and readFromStream tells the
 * two apart by the first four bytes.
 */
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/StoredImageKeys.h"
#include "foundation/data/SxBufferedInputStream.h"
#include "platform/Utf8Text.h"
#include "foundation/data/XmlParsing.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/SystemLog.h"

#include <limits>
#include <locale>
#include <sstream>

namespace
{
constexpr int recordBufferSize = 231072;
// Written lowest byte first, so the stream shows the letters in this order. A plain record has its
// pair count in this place, and would need over 1.3 billion pairs to be mistaken for a compressed
// one.
constexpr juce::uint32 compressedRecordMagic = 0x50525043; // "CPRP"

// Reports a short read, which JUCE's own readInt would return as 0, the same as a real count of
// zero.
bool readInt32 (juce::InputStream& in, int& value)
{
    char bytes[4];
    if (in.read (bytes, 4) != 4)
        return false;
    value = (int) juce::ByteOrder::littleEndianInt (bytes);
    return true;
}

// Reads count pairs into pairs. Returns the number set; problem says why reading stopped
// early.
int readPairs (juce::InputStream& in, int count, juce::StringPairArray& pairs, juce::String& problem)
{
    if (count < 0)
    {
        problem = "the record declares a negative number of pairs (" + juce::String (count) + ")";
        return 0;
    }

    int added = 0;
    for (int i = 0; i < count; ++i)
    {
        // The count comes from the file, so the end of the data must stop the loop as well;
        // otherwise a huge count would keep it spinning over nothing.
        if (in.isExhausted())
        {
            problem = "the record ends after " + juce::String (i) + " of " + juce::String (count) + " pairs";
            break;
        }

        // The value starts as cut off, so a key without its zero byte is reported as an incomplete
        // pair although no value is read.
        LongTextEnd keyEnd, valueEnd = LongTextEnd::endOfStream;
        const auto key = readLongText (in, recordBufferSize, &keyEnd);
        juce::String value;
        if (keyEnd == LongTextEnd::zeroByte)
            value = readLongText (in, recordBufferSize, &valueEnd);

        const auto refused = [&] (LongTextEnd e) { return keyEnd == e || valueEnd == e; };
        // A pair cut off by the end of the stream is still stored with what was read, and the
        // problem is reported further down. An empty key is skipped without a problem, so the
        // result can be below count. A repeated key replaces the earlier value but is counted
        // again.
        if (! refused (LongTextEnd::tooLong) && ! refused (LongTextEnd::notUtf8) && key.isNotEmpty())
        {
            pairs.set (key, value);
            ++added;
        }

        if (refused (LongTextEnd::tooLong))
        {
            problem = "pair " + juce::String (i + 1) + " of the record is longer than any stored text can be";
            break;
        }
        if (refused (LongTextEnd::notUtf8))
        {
            problem = "pair " + juce::String (i + 1) + " of the record holds a " + (keyEnd == LongTextEnd::notUtf8 ? "key" : "value")
                    + " that is not well-formed UTF-8";
            break;
        }
        if (valueEnd != LongTextEnd::zeroByte)
        {
            problem = "the record is cut off inside pair " + juce::String (i + 1) + " of " + juce::String (count);
            break;
        }
    }
    return added;
}
// Colour and alpha images are listed the same way: one reference each, a unique path each.
template <typename Image>
void addShared (std::vector<SxRef<Image>>& list, juce::StringArray& paths, Image* image, const juce::String& path)
{
    // The first image under a path stays and later ones are ignored. The comparison is
    // case-sensitive.
    if (image == nullptr || paths.contains (path, false))
        return;
    list.push_back (SxRef<Image>::share (image));
    paths.add (path);
}

template <typename Image>
void releaseAll (std::vector<SxRef<Image>>& list, juce::StringArray& paths)
{
    list.clear();
    paths.clear();
}

// 0.5 gives "0.5" and 1234567 gives "1.23457e+06", so digits after the sixth are lost. A locale
// with a decimal comma would write "0,5", which JUCE's number parser reads as 0.
juce::String formatFloat (float value)
{
    // The general format with six significant digits (as "%g"), independent of the locale.
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out.precision (6);
    out << (double) value;
    return juce::String (out.str());
}
}

// Makes the keys case-sensitive, as image paths and child set names are in the lookups here.
SxPropertySet::SxPropertySet()
    : juce::PropertySet (false)
{
}

SxPropertySet::SxPropertySet (const SxPropertySet& other)
    : juce::PropertySet (other)
{
    copyImagesAndChildrenFrom (other);
}

SxPropertySet& SxPropertySet::operator= (const SxPropertySet& other)
{
    // Without this check a self-assignment would release the lists that it is about to copy.
    if (this == &other)
        return *this;

    releaseImagesAndChildren();
    copyImagesAndChildrenFrom (other);
    // JUCE's assignment calls propertyChanged, so it comes last, when the images and child sets
    // are in place.
    juce::PropertySet::operator= (other);
    return *this;
}

SxPropertySet::~SxPropertySet()
{
    releaseImagesAndChildren();
}

void SxPropertySet::releaseImagesAndChildren()
{
    releaseAll (images, imagePaths);
    releaseAll (alphaImages, alphaImagePaths);
    childSets.clear();
    childSetNames.clear();
}

// Expects empty image lists, because addShared appends and skips known paths. The copy refers to
// the same image objects through references of its own, while child sets are copied, and their own
// children with them.
void SxPropertySet::copyImagesAndChildrenFrom (const SxPropertySet& other)
{
    for (size_t i = 0; i < other.images.size(); ++i)
        addShared (images, imagePaths, other.images[i].get(), other.imagePaths[(int) i]);
    for (size_t i = 0; i < other.alphaImages.size(); ++i)
        addShared (alphaImages, alphaImagePaths, other.alphaImages[i].get(), other.alphaImagePaths[(int) i]);

    childSets = other.childSets;
    childSetNames = other.childSetNames;
}

void SxPropertySet::setIntValue (juce::StringRef key, int value)
{
    setValue (key, juce::var (juce::String (value)));
}

void SxPropertySet::setBoolValue (juce::StringRef key, bool value)
{
    // JUCE reads a bool back as a number other than 0, so the word "true" would come back as
    // false.
    setValue (key, juce::var (value ? "1" : "0"));
}

void SxPropertySet::setFloatValue (juce::StringRef key, float value)
{
    setValue (key, juce::var (formatFloat (value)));
}

void SxPropertySet::setStringValue (juce::StringRef key, const juce::String& value)
{
    setValue (key, juce::var (value));
}

void SxPropertySet::setValue (juce::StringRef key, const juce::XmlElement* xml)
{
    // The base class drops the XML header; nested sets are stored with it.
    setValue (key, xml == nullptr ? juce::var()
                                  : juce::var (xml->toString (juce::XmlElement::TextFormat().singleLine())));
}

std::unique_ptr<juce::XmlElement> SxPropertySet::getXmlValue (juce::StringRef key) const
{
    return parseXmlText (getValue (key, juce::String()));
}

float SxPropertySet::getFloatValue (juce::StringRef key, float defaultValue) const noexcept
{
    // A double beyond float's range narrows to an infinity, not to an undefined value.
    const double value = getDoubleValue (key, (double) defaultValue);
    constexpr double largest = (double) std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    // A not-a-number fails both comparisons and arrives here unchanged.
    return (float) value;
}

void SxPropertySet::addImage (SxImageRgbaBytes* image, const juce::String& path)
{
    addShared (images, imagePaths, image, path);
}

void SxPropertySet::addAlphaImage (SxImageAlphaByte* image, const juce::String& path)
{
    addShared (alphaImages, alphaImagePaths, image, path);
}

// The pointer is borrowed: the list holds the reference, so a caller that keeps the image longer
// needs its own.
SxImageAlphaByte* SxPropertySet::findAlphaImage (const juce::String& path) const
{
    const int index = alphaImagePaths.indexOf (path, false);
    return index >= 0 ? alphaImages[(size_t) index].get() : nullptr;
}

void SxPropertySet::addChildSet (const SxPropertySet& set, const juce::String& name)
{
    // The first set of a name stays. What is stored is a copy, so later changes to the caller's
    // set do not reach it.
    if (childSetNames.contains (name, false))
        return;
    childSets.push_back (set);
    childSetNames.add (name);
}

SxPropertySet SxPropertySet::getChildSet (const juce::String& name) const
{
    const int index = childSetNames.indexOf (name, false);
    // Gives a copy, or an empty set for an unknown name. Changing the result does not change the
    // stored set, and adding it again under the same name has no effect.
    return index >= 0 ? childSets[(size_t) index] : SxPropertySet();
}

std::unique_ptr<juce::XmlElement> SxPropertySet::createXml (const juce::String&) const
{
    // Storing the images adds pairs, which must not appear in this const set. The copy shares the
    // images, so no pixels are duplicated here.
    SxPropertySet copy (*this);

    // An image that cannot be stored leaves its data key out; reading skips it.
    const auto storeImages = [&copy] (const auto& list, const juce::StringArray& paths, const char* countKey,
                                      const char* imagePrefix, const char* pathPrefix)
    {
        // Without images no count is written, and restoreFromXml reads the missing count as 0.
        if (list.empty())
            return;
        // Counts images that fail to save as well, so that index i keeps matching path i for those
        // after them.
        copy.setIntValue (countKey, (int) list.size());
        for (int i = 0; i < (int) list.size(); ++i)
        {
            const auto prefix = imagePrefix + juce::String (i);
            const auto result = list[(size_t) i]->saveToPropertySet (copy, prefix);
            if (! result)
                platform::writeToSystemLog ("Property set: " + prefix + " left out: " + result.getErrorMessage());
            copy.setStringValue (pathPrefix + juce::String (i), paths[i]);
        }
    };
    storeImages (images, imagePaths, storedColourImageKeys.count, storedColourImageKeys.imagePrefix, storedColourImageKeys.pathPrefix);
    storeImages (alphaImages, alphaImagePaths, storedAlphaImageKeys.count, storedAlphaImageKeys.imagePrefix,
                 storedAlphaImageKeys.pathPrefix);

    // A set with the single pair a = 1 becomes a "dict" that holds a "key" element with a and then
    // a "string" element with 1.
    auto root = std::make_unique<juce::XmlElement> ("plist");
    auto* dict = root->createNewChildElement ("dict");

    const juce::ScopedLock sl (copy.getLock());
    const auto& pairs = copy.getAllProperties();
    for (int i = 0; i < pairs.size(); ++i)
    {
        // restoreFromXml undoes this with unescapeXmlText, so the two must change together.
        dict->createNewChildElement ("key")->addTextElement (escapeXmlText (pairs.getAllKeys()[i]));
        dict->createNewChildElement ("string")->addTextElement (escapeXmlText (pairs.getAllValues()[i]));
    }
    return root;
}

void SxPropertySet::restoreFromXml (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (getLock());
    auto& pairs = getAllProperties();
    pairs.clear();

    if (auto* dict = element.getFirstChildElement())
    {
        // Children alternate key, value by position; their tag names are not checked.
        for (auto* keyElement = dict->getFirstChildElement(); keyElement != nullptr;)
        {
            auto* valueElement = keyElement->getNextElement();
            // A last key without a partner gets an empty value. When a key occurs twice, the later
            // value wins.
            pairs.set (unescapeXmlText (keyElement->getAllSubText()),
                       valueElement != nullptr ? unescapeXmlText (valueElement->getAllSubText()) : juce::String());
            keyElement = valueElement != nullptr ? valueElement->getNextElement() : nullptr;
        }
    }

    // Rebuilds the images listed under countKey. No image can be rebuilt without a data
    // pair, so a count beyond the number of pairs is not walked to its end. Path keys
    // are removed whether or not their image could be rebuilt.
    const auto restoreImages = [&pairs] (const char* countKey, const char* imagePrefix, const char* pathPrefix,
                                         auto create, auto add)
    {
        // The limit is fixed before the loop, while removals shrink the array. A count of 5000 in
        // a set of 12 pairs gives 12 rounds, and a negative or unreadable count gives none.
        for (int i = 0, n = juce::jlimit (0, pairs.size(), pairs[countKey].getIntValue()); i < n; ++i)
        {
            const auto pathKey = pathPrefix + juce::String (i);
            // The new image's reference ends with this statement; the list keeps the image through
            // the reference that addShared takes.
            if (auto image = create (imagePrefix + juce::String (i)))
                add (image.get(), pairs[pathKey]);
            pairs.remove (juce::StringRef (pathKey));
        }
    };

    // Runs after all pairs are in place, because the images are rebuilt from this set's own pairs.
    restoreImages (storedColourImageKeys.count, storedColourImageKeys.imagePrefix, storedColourImageKeys.pathPrefix,
                   [this] (const juce::String& prefix) { return SxImageRgbaBytes::createFromPropertySet (*this, prefix); },
                   [this] (SxImageRgbaBytes* image, const juce::String& path) { addImage (image, path); });
    restoreImages (storedAlphaImageKeys.count, storedAlphaImageKeys.imagePrefix, storedAlphaImageKeys.pathPrefix,
                   [this] (const juce::String& prefix) { return SxImageAlphaByte::createFromPropertySet (*this, prefix); },
                   [this] (SxImageAlphaByte* image, const juce::String& path) { addAlphaImage (image, path); });

    // The array was changed directly, past setValue, so the change is announced here, once for the
    // whole restore.
    if (pairs.size() > 0)
        propertyChanged();
}

bool SxPropertySet::writeToStream (juce::OutputStream& destination) const
{
    const auto& all = pairs();
    // The pair count comes first, lowest byte first. The single pair a = 1 gives eight bytes: 1,
    // 0, 0, 0, then the letter a, 0, the digit 1, 0.
    bool ok = destination.writeInt (all.size());
    for (int i = 0; i < all.size() && ok; ++i)
    {
        // Both texts go out whole with their terminating zero byte, as well-formed UTF-8
        // (juce::String counts ill-formed bytes by other rules than it stores them, so its
        // byte count could cut a text short and lose the terminator).
        const auto key = toWellFormedUtf8 (all.getAllKeys()[i]);
        const auto value = toWellFormedUtf8 (all.getAllValues()[i]);
        ok = destination.write (key.c_str(), key.size() + 1)
          && destination.write (value.c_str(), value.size() + 1);
    }
    return ok;
}

bool SxPropertySet::writeToCompressedStream (juce::OutputStream& destination) const
{
    // The mark stays outside the compressed data, so that a reader can recognise the form before
    // it inflates anything.
    if (! destination.writeInt ((int) compressedRecordMagic))
        return false;

    bool ok;
    {
        juce::GZIPCompressorOutputStream zipped (destination, 6);
        ok = writeToStream (zipped);
        // Flushing finishes JUCE's compressed stream and nothing can be written to it afterwards,
        // so this follows the last pair.
        zipped.flush();
    }
    destination.flush();
    return ok;
}

int SxPropertySet::readFromStream (juce::InputStream& source, juce::Result* status)
{
    // New pairs join those the set already holds, and a known key gets the new value. Pairs read
    // before a problem stay in the set.
    auto& all = getAllProperties();
    juce::String problem;
    int added = 0;

    // Reads ahead, so the source may afterwards stand beyond the end of the record.
    SxBufferedInputStream buffered (source, recordBufferSize);
    int first = 0;
    if (! readInt32 (buffered, first))
    {
        problem = "the record is shorter than its four-byte header";
    }
    else if ((juce::uint32) first == compressedRecordMagic)
    {
        // The false leaves ownership of the buffer here; it lives on the stack and must not be
        // deleted by the inflater.
        juce::GZIPDecompressorInputStream inflated (&buffered, false);
        // A second buffer over the inflated bytes lets readLongText take texts in large steps and
        // not byte by byte.
        SxBufferedInputStream inflatedBuffer (inflated, recordBufferSize);
        int count = 0;
        if (! readInt32 (inflatedBuffer, count))
            problem = "the compressed record holds no pair count";
        else
            added = readPairs (inflatedBuffer, count, all, problem);
    }
    else
    {
        // In a plain record the four bytes already read are the pair count.
        added = readPairs (buffered, first, all, problem);
    }

    if (status != nullptr)
        *status = problem.isEmpty() ? juce::Result::ok() : juce::Result::fail (problem);
    return added;
}
