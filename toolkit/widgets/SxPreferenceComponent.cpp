/*
 * Builds the preferences page from the user settings and stores changes as they are made. The
 * constructor reads the stored values into the controls; controlChanged writes the changed one
 * back, saves the file and repaints the application. The background colour is one packed member
 * that the colour chip edits through a pointer and that is stored as four separate bytes. Without
 * a settings file, reads give their fallbacks and writes are dropped. The buttons are told apart
 * by name and hand their work to the host.
 */
#include "toolkit/widgets/SxPreferenceComponent.h"
#include "foundation/image/PackedColour.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxColorPicker.h"
#include "toolkit/widgets/SxLabelColorPicker.h"
#include "toolkit/widgets/SxThreeImageButton.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
// A settings entry with the value used when the file or the entry is missing.
struct SettingKey
{
    const char* key;
    int fallback;
};
// Together the fallbacks make a fully transparent white. The constructor and controlChanged share
// these keys, so what is written is what is read next time.
const SettingKey redKey { "backgroundColor.red", 255 }, greenKey { "backgroundColor.green", 255 },
    blueKey { "backgroundColor.blue", 255 }, alphaKey { "backgroundColor.alpha", 0 };

juce::PropertiesFile* settings()
{
    return ToolkitHost::get().applicationProperties().getUserSettings();
}

// A colour byte from the settings; values a hand-edited or damaged file may hold outside
// 0..255 are held to it rather than spilling into the next byte.
juce::uint8 readByte (const SettingKey& setting)
{
    auto* file = settings();
    const int value = file != nullptr ? file->getIntValue (setting.key, setting.fallback) : setting.fallback;
    // 300 becomes 255 and -5 becomes 0; a bare cast would turn 300 into 44.
    return (juce::uint8) juce::jlimit (0, 255, value);
}

bool readBool (const char* key, bool fallback)
{
    auto* file = settings();
    return file != nullptr ? file->getBoolValue (key, fallback) : fallback;
}

// Changes the settings in memory; controlChanged asks for the save to disk afterwards.
void writeValue (const char* key, const juce::var& value)
{
    if (auto* file = settings())
        file->setValue (key, value);
}

juce::Label* addCaption (juce::Component& parent, const juce::String& name, const juce::String& text)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    parent.addAndMakeVisible (label);
    // A starting size; callers that give a bounds expression replace it, while the rebuild caption
    // keeps it and is just centred.
    label->setSize (190, 23);
    return label;
}

// The rebuild button owns its caption.
struct RebuildButton : juce::ImageButton
{
    RebuildButton() : juce::ImageButton ("rebuildButton") {}
    ~RebuildButton() override { deleteAllChildren(); }
};
}

SxPreferenceComponent::SxPreferenceComponent()
    : SxComponent ({})
{
    auto* outer = new SxColorComponent();
    outer->setFillColour (0x2D2D2DFFu);
    addAndMakeVisible (outer);
    setBoundsExpression (*outer, "0, 0, left + parent.width, top + parent.height");
    auto* inner = new SxColorComponent();
    inner->setFillColour (0x414141FFu);
    addAndMakeVisible (inner);
    // Added after the outer fill and so in front of it, leaving a 4 px border at the left, right
    // and bottom but none at the top: in a 300 x 200 page it covers 4 to 296 across and 0 to 196
    // down.
    setBoundsExpression (*inner, "4, 0, left + parent.width - 8, top + parent.height - 4");

    auto* saveInfo = addCaption (*this, "SxPreferenceComponentLabel", "Save Info:");
    setBoundsExpression (*saveInfo, "5, 30, left + 190, top + 23");
    saveInfo->setJustificationType (juce::Justification::left);

    useImageLocationCheckbox = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", this);
    addAndMakeVisible (useImageLocationCheckbox);
    useImageLocationCheckbox->setBounds (25, 55, 180, 15);
    useSaveLocationCheckbox = new SxCheckbox ("useSaveLocationCheckbox", "Last Saved Location", this);
    addAndMakeVisible (useSaveLocationCheckbox);
    useSaveLocationCheckbox->setBounds (25, 73, 180, 15);
    // One stored flag drives both location boxes, so exactly one of them starts ticked.
    const bool imageLocation = readBool ("useImageLocation", true);
    useImageLocationCheckbox->setChecked (imageLocation);
    useSaveLocationCheckbox->setChecked (! imageLocation);

    showTooltipsCheckbox = new SxCheckbox ("showTooltips", "Show Tooltips", this);
    addAndMakeVisible (showTooltipsCheckbox);
    showTooltipsCheckbox->setBounds (25, 100, 180, 15);
    showTooltipsCheckbox->setChecked (readBool ("showToolTips", true));

    // Filled before the chip is made, because the chip gets this member's address and shows its
    // value.
    backgroundColour = packColour (readByte (alphaKey), readByte (redKey), readByte (greenKey), readByte (blueKey));

    backgroundChip = new SxLabelColorPicker ("backgroundColorChip", "Background Color", &backgroundColour, false, false);
    backgroundChip->getPicker()->setAlphaEditable (true);
    // Drops any positioner, so that the fixed bounds below are not worked out anew from an
    // expression.
    backgroundChip->setPositioner (nullptr);
    backgroundChip->setBounds (170, 52, 120, 35);
    addAndMakeVisible (backgroundChip);
    backgroundChip->callback = this;
    // Comes last, when the colour, bounds and callback are all in place.
    backgroundChip->updateComponent();

    const auto bar = getToolkitPicture (ToolkitPicture::rebuildBar);
    const auto barPressed = getToolkitPicture (ToolkitPicture::rebuildBarPressed);
    auto* rebuild = new RebuildButton();
    rebuild->setImages (false, true, true, bar, 0.9f, {}, bar, 1.0f, {}, barPressed, 1.0f, {});
    // Half the picture's size, rounded down: a 300 x 40 picture gives a 150 x 20 button. The
    // expression below repeats the same halves and has to agree with this.
    rebuild->setSize (bar.getWidth() / 2, bar.getHeight() / 2);
    addAndMakeVisible (rebuild);
    setBoundsExpression (*rebuild, "(parent.width / 2) - (width / 2), parent.height - 72, left + "
                                       + juce::String (bar.getWidth() / 2) + ", top + " + juce::String (bar.getHeight() / 2));
    rebuild->setTooltip ("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuild->addListener (this);
    auto* rebuildLabel = addCaption (*rebuild, "rebuildLabel", "Rebuild Default Presets");
    // Works from the button's current size, so the button must be sized before this; 0.45 puts the
    // caption slightly above the middle.
    rebuildLabel->setCentreRelative (0.5f, 0.45f);
    rebuildLabel->setJustificationType (juce::Justification::centred);
    // Lets clicks on the caption through to the button.
    rebuildLabel->setInterceptsMouseClicks (false, false);

    auto* done = new SxThreeImageButton ("savePreferenceDoneButton", "Done", false);
    done->setSize (92, 23);
    addAndMakeVisible (done);
    // Starts 33 px above the bottom edge and is 23 high, which leaves 10 px below it.
    setBoundsExpression (*done, "(parent.width / 2) - (width / 2), parent.height - 33, left + 92, top + 23");
    done->addListener (this);
}

// Sets both boxes from the argument instead of toggling them, so clicking the box that is already
// ticked keeps it ticked and the two stay opposite. The host is told at once and the flag is
// stored for the next start.
void SxPreferenceComponent::chooseLocation (bool useImageLocation)
{
    useImageLocationCheckbox->setChecked (useImageLocation);
    useSaveLocationCheckbox->setChecked (! useImageLocation);
    ToolkitHost::get().setUseImageLocation (useImageLocation);
    writeValue ("useImageLocation", useImageLocation);
}

void SxPreferenceComponent::controlChanged (juce::Component* sender)
{
    auto& host = ToolkitHost::get();
    if (sender == showTooltipsCheckbox)
    {
        writeValue ("showToolTips", showTooltipsCheckbox->isChecked());
        // The state is read back from the settings, not from the checkbox, so the host follows
        // what was stored.
        if (readBool ("showToolTips", true))
            host.enableToolTips();
        else
            host.disableToolTips();
    }
    else if (sender == useImageLocationCheckbox)
    {
        chooseLocation (true);
    }
    else if (sender == useSaveLocationCheckbox)
    {
        chooseLocation (false);
    }
    else if (sender == backgroundChip)
    {
        // The chip has already changed backgroundColour through its pointer; here it is split into
        // the four entries the constructor reads.
        writeValue (redKey.key, (int) packedRed (backgroundColour));
        writeValue (blueKey.key, (int) packedBlue (backgroundColour));
        writeValue (greenKey.key, (int) packedGreen (backgroundColour));
        writeValue (alphaKey.key, (int) packedAlpha (backgroundColour));
    }

    // Runs after any change, whoever sent it. saveIfNeeded touches the disk just when a value has
    // changed.
    if (auto* file = settings())
        file->saveIfNeeded();
    if (auto* application = host.applicationComponent())
        application->repaint();
}

void SxPreferenceComponent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The names must match those given in the constructor; renaming a button there would silently
    // cut it off here. Nothing is saved at this point, because controlChanged has already stored
    // each change.
    const auto name = button->getName();
    if (name == "savePreferenceDoneButton" || name == "cancelPreferenceButton")
        ToolkitHost::get().buttonClicked (button);
    else if (name == "rebuildButton")
        ToolkitHost::get().rebuildDefaultPresets();
}
