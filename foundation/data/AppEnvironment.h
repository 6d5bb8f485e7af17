#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// What the foundation needs to know about the running application: its name, the resource
// archive's base name and the product's folder. The main component implements it and
// installs itself; until then the default answers serve tools and tests.
class AppEnvironment
{
public:
    virtual ~AppEnvironment() = default;

    // "Quellaro Pro".
    virtual juce::String getProductName() const;
    // Base name (no extension) of the resource archive: "MirvaleQuellaro".
    virtual juce::String getResourceArchiveName() const;
    // A stream on the resource archive owned by the caller, or none to read it from the
    // program's data folder.
    virtual std::unique_ptr<juce::InputStream> openResourceArchiveStream();
    // The user application-data folder.
    virtual juce::File getUserApplicationDataFolder() const;
    // The product's folder inside it, created on first use.
    juce::File getProductFolder() const;

    // The installed environment (the default one when none is installed).
    static AppEnvironment& get();
    // Installs env (not owned; null restores the default).
    static void install (AppEnvironment* env);
};
