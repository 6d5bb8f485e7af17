#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <thread>

// Three settings can be linked across every painting layer of the process: canvas strength,
// colour enhance and the artistic finish. While a link is on, every painting layer renders
// and shows the shared value instead of its own field; the layer's own field keeps its last
// value. The soft-paint and signature layers read them too.
struct PaintingLinks
{
    bool canvasStrengthLinked = false;
    bool colorEnhanceLinked = false;
    bool artisticFinishLinked = false;
    float canvasStrength = 0.3f;
    float colorEnhanceStrength = 0.3f;
    float artisticFinishStrength = 0.3f;
    juce::String artisticFinishFilename { "Artistic_01" };
};

// The settings the painting links can join.
enum class PaintingLink { canvasStrength, colorEnhance, artisticFinish };

// One linked setting, declared once: the control every page shows for it (LinkedRows.h),
// its place in the links and its stored keys. A layer's row of the setting takes its
// control from here (linkAcrossLayers).
struct PaintingLinkSetting
{
    PaintingLink link;
    const char* linkButton;   // the link button's component name
    const char* sliderName;
    const char* label;
    const char* tip;
    bool PaintingLinks::* linked;
    float PaintingLinks::* shared;
    const char* linkedKey;   // the stored link flag, after the layer type's prefix
    const char* sharedKey;   // the stored shared value, after the prefix
};

const PaintingLinkSetting& getPaintingLinkSetting (PaintingLink link);
// The setting whose link button has this name; null for any other name.
const PaintingLinkSetting* findPaintingLinkSetting (const juce::String& linkButton);

// The process-wide links. Shared state (SharedLayerState.h): the message thread changes
// them under the shared lock (sliders bound to their fields write under it too) and reads
// them as they are; other threads read a copy, readShared (getPaintingLinks()).
PaintingLinks& getPaintingLinks();

// A stored finish texture name without a trailing ".jpg" or, failing that, ".png".
juce::String trimTextureName (const juce::String& name);

class SxPropertySet;
struct LayerSettingsContext;

// One layer's side of the links: its own fields for the three linked settings, read and
// written through the shared value while a link is on (unless the layer was loaded for a
// preset thumbnail, which keeps the values its preset stored). Keys are stored with the
// layer type's prefix ("" for the painting layers).
class LinkedLayerValues
{
public:
    // The three settings in effect for one layer, from one copy of the links: what a
    // render takes at its start and works with to its end.
    struct Values
    {
        float canvasStrength = 0.0f;
        float colorEnhance = 0.0f;
        float artisticFinishStrength = 0.0f;
        juce::String artisticFinishName;
    };

    LinkedLayerValues (float& canvasStrength, float& colorEnhance, float& finishStrength, juce::String& finishName,
                       juce::String keyPrefix);

    // The values in effect: the held ones on the thread of a render that holds them.
    Values resolve() const;

    // Holds one copy of the values while a render runs: the getters called on its thread
    // return that copy, so every step of the render works with the same links however the
    // message thread changes them meanwhile. One render of a layer at a time.
    class ScopedRenderValues
    {
    public:
        explicit ScopedRenderValues (LinkedLayerValues& values);
        ~ScopedRenderValues();

    private:
        LinkedLayerValues& owner;
        JUCE_DECLARE_NON_COPYABLE (ScopedRenderValues)
    };

    float getCanvasStrength() const;
    float getColorEnhance() const;
    float getArtisticFinishStrength() const;
    juce::String getArtisticFinishName() const;

    // The field a linked slider writes (under the shared lock: see addLinkedRow): the
    // shared value while the link is on, the layer's own otherwise.
    float* getField (PaintingLink link);

    // Toggles a link by its button's name (PaintingLinkSetting::linkButton); a link just
    // switched on takes this layer's values. False for any other name.
    bool toggleLink (const juce::String& buttonName);

    // The link flags and shared values under the prefixed keys; the painting layers write
    // the texture name first as well.
    void save (SxPropertySet& set, bool nameFirst) const;
    // Any load but a thumbnail's or a layer copy's sets the shared values. A copy's are the
    // links it was saved from, and a copy may be made off the message thread (for preset
    // thumbnails), where writing them back could undo a change made meanwhile. A
    // thumbnail's load takes the stored linked values into the layer's own fields and
    // ignores the links from then on.
    void load (const SxPropertySet& set, const LayerSettingsContext& context);
    // Called for every load with its context: a thumbnail load ignores the links.
    void loadForThumbnail (const SxPropertySet& set, const LayerSettingsContext& context);

    // The finish's random draws: the texture (only while the finish is not linked, and
    // only from names the archive has), then the strength, 0 unless a second draw is above 0.7.
    void randomiseFinish();
    // The finish chooser's entry index of the full-size textures: the shared name while the
    // finish is linked (reachesAll then tells the caller to re-render every layer), else the
    // layer's own. False, and nothing changes, for an index outside the group.
    bool chooseFinishTexture (int index, bool& reachesAll);

    bool ignoresLinks() const noexcept { return ignored; }

private:
    // Under the shared lock.
    Values resolveHoldingLock() const;

    // The layer's own fields, in PaintingLink's order.
    float* own[3];
    juce::String& name;
    juce::String prefix;
    bool ignored = false;
    // The render's copy and its thread, under the shared lock.
    std::optional<Values> held;
    std::thread::id holder;
};
