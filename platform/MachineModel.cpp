/*
 * Builds a short model name from two firmware files, reading a limited number of bytes and tidying
 * them into plain text.
 */
#include "platform/MachineModel.h"

namespace platform
{
namespace
{
constexpr int maxFieldBytes = 128;

juce::String readField (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    char bytes[maxFieldBytes];
    const int read = in.read (bytes, maxFieldBytes);
    // A negative count from read would become a huge size_t, so it is raised to 0.
    return firmwareFieldText (bytes, (size_t) juce::jmax (0, read));
}
}

juce::String firmwareFieldText (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    juce::String text;
    // A field holding AB, a line feed, a blank and C gets two blanks here and ends as "AB C".
    for (size_t i = 0; i < juce::jmin (size, (size_t) maxFieldBytes); ++i)
        text << (bytes[i] >= 0x20 && bytes[i] < 0x7f ? (char) bytes[i] : ' ');
    auto words = juce::StringArray::fromTokens (text, " ", "");
    words.removeEmptyStrings();
    return words.joinIntoString (" ");
}

juce::String getMacModelIdentifier (const juce::File& dmiFolder)
{
    const auto name = readField (dmiFolder.getChildFile ("product_name"));
    if (name.isEmpty())
        return "Apple";
    const auto version = readField (dmiFolder.getChildFile ("product_version"));
    return version.isEmpty() ? name : name + " " + version;
}
}
