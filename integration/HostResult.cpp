/*
 * Hands a finished painting back to the host and turns the recorded parameters into XML text and
 * back. writeHostResult needs info.result as convertResultForHost fills it, and writes the new
 * flag only after the record was closed without an error.
 */
#include "integration/HostResult.h"
#include "integration/ExchangePaths.h"
#include "integration/PluginExchangeFile.h"

#include "foundation/data/SxPropertySet.h"
#include "foundation/data/XmlParsing.h"

juce::String makePluginActionText (const SxPropertySet& savedStack, const juce::String& effectName)
{
    SxPropertySet set (savedStack);
    set.setStringValue ("EffectName", effectName);
    auto xml = set.createXml ("plist");
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat()) : juce::String();
}

// savedStack is assigned only after the last check, so a failed call leaves the caller's stack as
// it was.
juce::Result readPluginActionText (const void* bytes, size_t size, SxPropertySet& savedStack)
{
    if (bytes == nullptr || size == 0)
        return juce::Result::fail ("The recorded parameters are empty.");
    if (size > maxActionTextBytes)
        return juce::Result::fail ("The recorded parameters are too long.");
    juce::String error;
    const auto xml = parseXmlBytes (bytes, size, &error);
    if (xml == nullptr)
        return juce::Result::fail ("The recorded parameters are not readable: " + error);
    SxPropertySet set;
    set.restoreFromXml (*xml);
    // Well-formed XML can still carry no properties; this count turns it away.
    if (set.getAllProperties().size() == 0)
        return juce::Result::fail ("The recorded parameters hold no values.");
    savedStack = set;
    return juce::Result::ok();
}

juce::Result writeHostResult (const juce::File& folder, const juce::String& applicationName,
                              const juce::String& actionText, const PluginImageInfo& info)
{
    // The result takes the request's file name, and opening it below empties that file, so the
    // request has to be read in full before this call.
    const auto resultFile = getExchangeFile (folder, exchangeFiles::request);
    const auto flagFile = getExchangeFile (folder, exchangeFiles::resultFlag);
    // Two rows of 12 bytes make 24. Negative row bytes count as 0, and a height of 0 or less is
    // refused by the next test whatever the product is.
    const auto expected = (size_t) info.getHeight() * (size_t) std::max (0, info.inRowBytes);
    if (info.getHeight() <= 0 || info.result.getSize() != expected)
        return juce::Result::fail ("The painting was not converted for the host.");

    // An old flag has to go before the file is emptied, or it would announce a half-written
    // record.
    if (resultFile.existsAsFile())
        flagFile.deleteFile();

    auto file = PluginExchangeFile::open (resultFile, "w+b");
    if (! file->isOpen())
        return juce::Result::fail ("The result for the host could not be created: " + resultFile.getFullPathName());
    const auto action = actionText.toUTF8();
    const bool written = file->writeString (applicationName)
                         && file->writeBlock (action.getAddress(), action.sizeInBytes())
                         && file->writeBlock (info.result.getData(), info.result.getSize());
    // Closed even after a failed write, and checked, because buffered bytes may meet a full disk
    // only here.
    const bool closed = file->close();
    if (! (written && closed))
    {
        resultFile.deleteFile();
        return juce::Result::fail ("The result for the host could not be written (the disk may be full): "
                                   + resultFile.getFullPathName());
    }

    flagFile.deleteFile();
    auto flag = PluginExchangeFile::open (flagFile, "w+b");
    const bool flagged = flag->isOpen() && flag->writeInt (32) && flag->close();
    if (! flagged)
    {
        // A partial flag must not stay behind; the finished record does stay.
        flagFile.deleteFile();
        return juce::Result::fail ("The host could not be told that the result is ready: " + flagFile.getFullPathName());
    }
    return juce::Result::ok();
}
