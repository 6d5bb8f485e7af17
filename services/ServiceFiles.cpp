/*
 * Turns text, bytes and files from outside into addresses, file names, numbers, property sets and
 * pictures, with limits on what is accepted. Property sets from a file and from a download both
 * end in readPropertySetBytes, and pictures from stored text and from a download both go through
 * decodeImageBytes. Failure shows in the return value: false, 0, an empty string or a null image.
 * No state is kept between calls.
 */
#include "services/ServiceFiles.h"
#include "foundation/data/StoredText.h"
#include "foundation/data/XmlParsing.h"
#include "foundation/image/ImageFiles.h"
#include "platform/AtomicFileWrite.h"
#include "platform/Download.h"
#include "platform/ImageFileFormats.h"

#include <limits>

namespace serviceFiles
{
juce::String serverBase (const juce::String& setting)
{
    auto base = setting.trim();
    // A setting of only slashes ends up empty, and addressOnServer then gives an empty address. As
    // no trailing slash is left, the path added there has to begin with one.
    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);
    return base;
}

juce::String addressOnServer (const juce::String& server, const char* path)
{
    return server.isEmpty() ? juce::String() : server + path;
}

bool isPlainFileName (const juce::String& name)
{
    // The limit counts UTF-8 bytes, not characters, and leaves room under the usual 255-byte file
    // name limit for a suffix such as ".teskNotification".
    if (name.isEmpty() || name == "." || name == ".." || name.containsChar ('/') || name.getNumBytesAsUTF8() > 200)
        return false;
    for (auto c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

int leadingNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    long long value = 0;
    bool any = false;
    while (*p >= '0' && *p <= '9')
    {
        any = true;
        value = value * 10 + (int) (p.getAndAdvance() - '0');
        // Stops before a long run of digits can overflow value. The bound is one above the int
        // maximum so that "-2147483648" gets through; "2147483648" also passes here and becomes 0
        // in the range check below.
        if (value > (long long) std::numeric_limits<int>::max() + 1)
            return 0;
    }
    if (! any)
        return 0;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return (int) value;
}

juce::String fileNameWithoutExtension (const juce::String& address)
{
    // "/news/item.tar.gz?v=1.2" gives "item.tar". The query goes first because it may contain dots
    // and slashes of its own.
    const auto path = address.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    const auto last = path.fromLastOccurrenceOf ("/", false, false);
    return last.containsChar ('.') ? last.upToLastOccurrenceOf (".", false, false) : last;
}

bool listMatches (const juce::String& list, const juce::String& identifier)
{
    if (list.isEmpty())
        return false;
    const auto id = identifier.toLowerCase().trim();
    juce::StringArray entries;
    entries.addTokens (list, ",", {});
    if (list.endsWithChar (','))
        entries.add ({});
    // Entries match as substrings: the list "foo, Bar" matches "com.bar.app".
    for (const auto& entry : entries)
        if (id.contains (entry.toLowerCase().trim()))
            return true;
    return false;
}

bool readPropertySetBytes (const juce::MemoryBlock& bytes, SxPropertySet& set)
{
    auto xml = parseXmlBytes (bytes.getData(), bytes.getSize());
    if (xml == nullptr || ! xml->hasTagName ("plist"))
        return false;
    // set is first touched here, so a false return leaves it as it was.
    set.restoreFromXml (*xml);
    return true;
}

bool readPropertySetFile (const juce::File& file, SxPropertySet& set)
{
    // The size is checked before loading, so an oversized file is not read into memory.
    if (! file.existsAsFile() || file.getSize() > (juce::int64) maxCacheFileBytes)
        return false;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    return readPropertySetBytes (bytes, set);
}

bool writePropertySetFile (const juce::File& file, const SxPropertySet& set)
{
    auto xml = set.createXml ("plist");
    if (xml == nullptr)
        return false;
    const auto text = xml->toString (juce::XmlElement::TextFormat());
    // createDirectory also succeeds when the folder is already there.
    if (! file.getParentDirectory().createDirectory())
        return false;
    return platform::writeFileAtomically (file, text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk();
}

juce::String pictureToStoredText (const juce::Image& picture)
{
    if (! picture.isValid() || picture.getWidth() < 1 || picture.getHeight() < 1)
        return {};
    platform::ImageWriteProperties properties;
    properties.quality = 0.8f;
    juce::MemoryOutputStream out;
    if (platform::writeJpegImage (platform::platformImageOf (picture), properties, out).failed())
        return {};
    // This is MemoryBlock's own text form: the byte count, a dot, then characters of a
    // non-standard Base64 alphabet, so ordinary Base64 decoders cannot read it.
    return out.getMemoryBlock().toBase64Encoding();
}

juce::Image pictureFromStoredText (const juce::String& text)
{
    juce::MemoryBlock bytes;
    if (text.isEmpty() || decodeStoredText (text, bytes).failed())
        return {};
    auto picture = decodeImageBytes (bytes.getData(), bytes.getSize(), "a stored picture");
    return picture.isValid() && picture.getWidth() > 0 && picture.getHeight() > 0 ? picture : juce::Image();
}

juce::Image downloadPicture (const juce::String& address, platform::DownloadLimits limits)
{
    // Replaces whatever cap the caller set; limits is a copy, so the caller's own stays unchanged.
    limits.maxBytes = platform::DownloadLimits::pictureBytes;
    juce::MemoryBlock bytes;
    juce::String error;
    if (! platform::download (juce::URL (address), limits, bytes, error))
        return {};
    auto picture = decodeImageBytes (bytes.getData(), bytes.getSize(), "a downloaded picture");
    return picture.isValid() && picture.getWidth() > 0 && picture.getHeight() > 0 ? picture : juce::Image();
}

bool downloadPropertySet (const juce::String& address, SxPropertySet& set, platform::DownloadLimits limits)
{
    limits.maxBytes = platform::DownloadLimits::textBytes;
    juce::MemoryBlock bytes;
    juce::String error;
    return platform::download (juce::URL (address), limits, bytes, error) && readPropertySetBytes (bytes, set);
}
}
