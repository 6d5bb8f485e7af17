#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
class ProcessInfo;
}

// Host-session kinds. Detection sets 2, 4, 8, 10 and 11; 9 is kept for its sessions'
// behaviour though no launch sets it; 1, 3, 5, 6 and 7 are grouped numbers nothing sets.
namespace hostTypes
{
inline constexpr int none = 0;
inline constexpr int any = 1;
inline constexpr int photoshop = 2;
inline constexpr int lightroom = 4;
inline constexpr int photos = 8;
inline constexpr int paintShop = 9;
inline constexpr int affinity = 10;
inline constexpr int affinity2 = 11;

// The hosts that hand their image over in the exchange files.
bool usesExchangeFiles (int hostType) noexcept;
// The hosts that get the painting back as a file at the path they gave.
bool isFileHost (int hostType) noexcept;
// The answer to isHost(kind) for a session of hostType.
bool matchesKind (int hostType, int kind) noexcept;
}

// The sandboxed hosts' identifiers; their containers hold the exchange files.
namespace hostIdentifiers
{
inline constexpr const char* affinity = "com.seriflabs.affinityphoto";
inline constexpr const char* affinity2 = "com.seriflabs.affinityphoto2";
inline constexpr const char* lightroom = "com.adobe.lightroom";
}

// A path Photos hands over: it names "Container" and "PhotosPlugin", letter case ignored.
bool isPhotosPath (const juce::String& path);

struct HostDetection
{
    juce::String word;          // the host word, empty outside host sessions
    int hostType = 0;
    juce::StringArray arguments; // the launch arguments, the host words removed
};

// Which host started the program, from its launch arguments and the processes: a parent
// whose identifier contains "com.adobe.lightroom", a running Affinity host with both exchange
// files in its container, a first argument that starts with "Photoshop" (the plug-in's word,
// followed by a folder that is not used) or "PHOTOS" (followed by a path that is kept). A
// request found in a running Affinity host's container wins over the word the plug-in
// always passes. Photos paths among the arguments make a Photos session.
HostDetection detectHost (const juce::StringArray& arguments, const platform::ProcessInfo& processes);

// The folder of a session's exchange files: the sandboxed host's container, else the shared
// exchange folder.
juce::File getHostExchangeFolder (int hostType);
