/*
 * Answers which characters the system's fonts cover by asking fontconfig for a best match and
 * keeping the resulting character sets for the life of the process. Both public functions share
 * one cache and hold its lock for the whole call, fontconfig query included. Each goes through
 * bestMatch only when the cache cannot answer. One map is keyed by requested family, the other by
 * the path of the matched file.
 */
#include "platform/FontCoverage.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace platform
{
namespace
{
// Owns one reference to each non-null set in both maps. A null set under a family records that
// nothing matched, so the query is not repeated.
struct Coverage
{
    std::mutex lock;
    std::map<juce::String, FcCharSet*> families;
    std::map<juce::String, FcCharSet*> files;

    ~Coverage()
    {
        for (auto* maps : { &families, &files })
            for (auto& entry : *maps)
                if (entry.second != nullptr)
                    FcCharSetDestroy (entry.second);
    }
};

Coverage& coverage()
{
    static Coverage c;
    return c;
}

// The best match for pattern (consumed), with the file and its character set (a copy the
// caller owns); false when fontconfig offers nothing.
bool bestMatch (FcPattern* pattern, juce::String& file, FcCharSet*& characters)
{
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch (nullptr, pattern, &result);
    FcPatternDestroy (pattern);
    if (match == nullptr)
        return false;
    FcChar8* path = nullptr;
    FcCharSet* set = nullptr;
    const bool found = FcPatternGetString (match, FC_FILE, 0, &path) == FcResultMatch
                    && FcPatternGetCharSet (match, FC_CHARSET, 0, &set) == FcResultMatch;
    // The path and set still belong to the match, so both are taken over before it is destroyed.
    if (found)
    {
        file = juce::String::fromUTF8 (reinterpret_cast<const char*> (path));
        characters = FcCharSetCopy (set);
    }
    FcPatternDestroy (match);
    return found;
}
}

bool familyHasCharacter (const juce::String& family, juce::juce_wchar c)
{
    auto& cache = coverage();
    const std::lock_guard<std::mutex> guard (cache.lock);
    auto known = cache.families.find (family);
    if (known == cache.families.end())
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
        juce::String file;
        FcCharSet* characters = nullptr;
        // The result can be ignored: on failure the set stays null, and that null is what gets
        // cached.
        bestMatch (pattern, file, characters);
        known = cache.families.emplace (family, characters).first;
    }
    return known->second != nullptr && FcCharSetHasChar (known->second, (FcChar32) c);
}

juce::File fontFileForCharacter (juce::juce_wchar c)
{
    auto& cache = coverage();
    const std::lock_guard<std::mutex> guard (cache.lock);
    for (const auto& entry : cache.files)
        if (entry.second != nullptr && FcCharSetHasChar (entry.second, (FcChar32) c))
            return juce::File (entry.first);

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar (wanted, (FcChar32) c);
    FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
    // The pattern keeps its own reference to the set.
    FcCharSetDestroy (wanted);
    juce::String file;
    FcCharSet* characters = nullptr;
    if (! bestMatch (pattern, file, characters))
        return {};
    // The match is only the nearest: it may lack the character all the same.
    if (! FcCharSetHasChar (characters, (FcChar32) c))
    {
        FcCharSetDestroy (characters);
        return {};
    }
    auto& slot = cache.files[file];
    // A file can already be listed with a set that lacked c; that reference is released before the
    // slot is overwritten.
    if (slot != nullptr)
        FcCharSetDestroy (slot);
    slot = characters;
    return juce::File (file);
}
}
