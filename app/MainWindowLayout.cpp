/*
 * Turns the answers about product and host into a list of widget rows whose bounds are text
 * expressions. computeMainWindowRows() goes from the photo buttons through the tool buttons and
 * the right-hand buttons to the preset strip and the effect panel. An expression may name another
 * widget, whose row then comes earlier in the list; topBar is the exception and has no row here. A
 * widget can be absent (no row) or merely hidden at first (a row with visible false).
 */
#include "app/MainWindowLayout.h"
#include "app/HostDetection.h"

namespace
{
bool isPluginHost (int hostType)
{
    return hostTypes::usesExchangeFiles (hostType);
}

// Outside the plug-in hosts: no session (kind 0) or kinds 5 to 7.
bool outsidePluginHosts (int hostType)
{
    // Types 1, 3, 4 and 8 belong neither here nor to isPluginHost().
    return hostType == 0 || (hostType >= 5 && hostType <= 7);
}

// Follows a button's left edge and makes it 50 wide and 30 high from y = 1.
const juce::String buttonTail = ", 1, left + 50, top + 30";
const juce::String centreT = "(parent.width - 256 - 130)/2";
}

std::vector<MainWindowRow> computeMainWindowRows (const MainWindowAnswers& a)
{
    std::vector<MainWindowRow> rows;
    const bool captioned = a.randomizeCaption.isNotEmpty();

    rows.push_back ({ "getPhotoButton", "16, 1, left + 50, top + 30", outsidePluginHosts (a.hostType) });

    if (isPluginHost (a.hostType) || a.hostType == 3 || a.hostType == 4 || a.hostType == 8)
        rows.push_back ({ "savePhotoButton", "15, 5, left + 130, top + 24", true });
    else
        rows.push_back ({ "savePhotoButton", "82, 1, left + 50, top + 30", true });

    if (a.hasRenderModeControls)
    {
        rows.push_back ({ "renderingModeCheckbox", "savePhotoButton.right + 20, 4, left + 30, top + 24", true });
        rows.push_back ({ "renderButton", "renderingModeCheckbox.right + 5, 6, left + 75, top + 20", false });
    }

    // The tool buttons: placed in the top bar's centre, or centred over the tool row's
    // width when the product has one.
    struct Tool { const char* name; const char* offset; const char* rowPrefix; };
    // The place on screen comes from the offsets, not from this order: in the tool row
    // zoomInButton (- 260) lies left of undoButton (- 200).
    const Tool tools[] = {
        { "cropButton", " - 188 + 165", "(parent.width / 2 - 25) - 320 + " },
        { "undoButton", " - 146 + 165 + 20", "(parent.width / 2 - 25) - 200 + " },
        { "zoomInButton", " - 104 + 165 + 40", "(parent.width / 2 - 25) - 260 + " },
        { "zoomOutButton", " - 20 + 165 + 80", "(parent.width / 2 - 25) - 80 + " },
        { "redoButton", " + 22 + 165 + 100", "(parent.width / 2 - 25) - 140 + " },
        { "originalButton", " + 64 + 165 + 120", "(parent.width / 2 - 25) - 20 + " },
    };
    // Shifts the whole tool row. At 140 redoButton's offset cancels out and it sits in the middle
    // of the window, with cropButton at parent.width / 2 - 205; the render controls push the row
    // 60 to the right, one full slot.
    const int n = a.hasRenderModeControls ? 200 : 140;
    for (const auto& t : tools)
    {
        const juce::String name (t.name);
        if (name == "cropButton" && ! (outsidePluginHosts (a.hostType) && a.hasCropButton))
            continue;
        const bool visible = name != "originalButton" || a.hasOriginalButton;
        const auto bounds = a.hasToolRow ? juce::String (t.rowPrefix) + juce::String (n) + buttonTail
                                         : centreT + t.offset + buttonTail;
        rows.push_back ({ name, bounds, visible });
    }

    // Without a caption randomizeButton takes the slot at the right edge, so infoButton moves 54
    // to the left and productsButton 58.
    rows.push_back ({ "infoButton", juce::String (captioned ? "parent.width - 126" : "parent.width - 180") + buttonTail, true });
    rows.push_back ({ "productsButton", juce::String (captioned ? "parent.width - 68" : "parent.width - 126") + buttonTail, true });

    // newsButton goes just left of the leftmost button on this side, so the farthest one is tested
    // first: newRecipeButton starts at - 562 and newsButton 56 before it, at - 618.
    juce::String newsX = "parent.width - 234";
    if (a.hasNewRecipeButton)
        newsX = "parent.width - 618";
    else if (a.randomizeSpecialCaption.isNotEmpty())
        newsX = "parent.width - 542";
    else if (captioned)
        newsX = "parent.width - 366";
    rows.push_back ({ "newsButton", newsX + buttonTail, false });

    const bool randomizeShown = ! (a.hasLayersPanel && ! a.showsRandomizeButtonWithLayers);
    rows.push_back ({ "randomizeButton", captioned ? "parent.width - 310, 5, left + 170, top + 24" : "parent.width - 68, 1, left + 50, top + 30",
                      randomizeShown });
    if (a.hasNewRecipeButton)
        rows.push_back ({ "newRecipeButton", "parent.width - 562, 5, left + 70, top + 24", true });
    if (a.randomizeSpecialCaption.isNotEmpty())
        rows.push_back ({ "randomizeSpecialButton", "parent.width - 486, 5, left + 170, top + 24", true });

    // Three layer groups give 185 for type 0 but 155 for photoshop.
    const int stripHeight = a.layerGroupCount > 1 && ! isPluginHost (a.hostType) ? 185 : 155;
    // The strip starts at parent.height and the effect panel at parent.width, so both begin just
    // outside the window. A full-height panel takes its 256 from the strip's width; otherwise the
    // panel ends at the strip's top.
    rows.push_back ({ "presetControlComponent",
                      juce::String ("0, parent.height, ") + (a.hasFullHeightEffectPanel ? "left + parent.width - 256" : "left + parent.width")
                          + ", top + " + juce::String (stripHeight),
                      true });
    rows.push_back ({ "effectControlComponent",
                      a.hasFullHeightEffectPanel ? "parent.width, topBar.height, left + 256, parent.height"
                                                 : "parent.width, topBar.height, left + 256, presetControlComponent.top",
                      true });
    return rows;
}
