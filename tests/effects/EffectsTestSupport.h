#pragma once

#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"

#include <juce_core/juce_core.h>

// Points the resource archive at the one the build packed beside the program for the
// lifetime of the object.
class BuiltArchive : public AppEnvironment
{
public:
    BuiltArchive()
    {
        AppEnvironment::install (this);
        loadResourceArchiveIndex();
    }

    ~BuiltArchive() override
    {
        AppEnvironment::install (nullptr);
        forgetResourceArchiveIndex();
    }

    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        const juce::File file = juce::File (QUELLARO_BINARY_DIR).getChildFile ("bin").getChildFile (getResourceArchiveName() + ".bin");
        auto stream = std::make_unique<juce::FileInputStream> (file);
        return stream->openedOk() ? std::move (stream) : nullptr;
    }
};
