#include "platform/MachineModel.h"

namespace platform
{
namespace
{
constexpr int maxFieldBytes = 128;

// One firmware field: its leading bytes as printable ASCII, blanks collapsed.
juce::String readField (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    char bytes[maxFieldBytes];
    const int read = in.read (bytes, maxFieldBytes);
    juce::String text;
    for (int i = 0; i < read; ++i)
    {
        const auto c = (unsigned char) bytes[i];
        text << (c >= 0x20 && c < 0x7f ? (char) c : ' ');
    }
    auto words = juce::StringArray::fromTokens (text, " ", "");
    words.removeEmptyStrings();
    return words.joinIntoString (" ");
}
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
