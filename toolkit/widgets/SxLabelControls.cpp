/*
 * Builds two captioned rows: a segmented chooser tied to an int, and a thumbnail chooser tied to a
 * named picture source. The segmented row hands its segments and tooltips on to the chooser, and
 * buildSegments then brings the chooser in line with the bound int. A user's choice comes back
 * through segmentChanged, which writes the int before it tells the owner. The thumbnail row is set
 * up wholly in its constructor and afterwards only forwards selections. Both rows create their
 * children with new and delete them in their destructors.
 */
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/GenericImageList.h"
#include "toolkit/widgets/SegmentController.h"
#include "toolkit/widgets/SxLabel.h"

SxLabelSegmentController::SxLabelSegmentController (const juce::String& name, const juce::String& labelText,
                                                    int* boundIndex, int controlStyle, bool compact)
    : SxComponent (name), style (controlStyle), valuePointer (boundIndex)
{
    label = new SxLabel ("SxLabelSegmentControllerLabel", labelText);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (label);
    label->setBounds (0, 0, 190, 20);
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);

    const int segmentHeight = compact ? 22 : 27;
    segments = new SegmentController (1);
    addAndMakeVisible (segments);
    segments->setName ("presetSegmentController");
    // The parts are left, top, right and bottom. In a row 300 wide the segments run from x 8 to 8
    // + 300 - 8 = 300, starting 20 down, where the caption ends.
    segments->setBounds ("8, 20, left + parent.width - 8, top + " + juce::String (segmentHeight));
    segments->segmentCallback = this;

    if (style == 1)
    {
        label->setTopLeftPosition (0, 3);
        // The text width depends on the font, so the font has to be set before this. With a
        // caption 60 wide in a row of 300, the segments run from 65 to 300.
        const juce::String w (label->getTextWidth());
        segments->setBounds (w + " + 5, 0, left + parent.width - " + w + " - 5, top + " + juce::String (segmentHeight));
    }
}

SxLabelSegmentController::~SxLabelSegmentController()
{
    deleteAllChildren();
}

void SxLabelSegmentController::setTooltip (const juce::String& text)
{
    segments->commonTooltip = text;
}

void SxLabelSegmentController::addSegmentTooltip (const juce::String& text)
{
    segments->addSegmentTooltip (text);
}

void SxLabelSegmentController::addSegments (const juce::String& segmentLabel, int count)
{
    segments->addSegments (segmentLabel, count);
}

void SxLabelSegmentController::buildSegments()
{
    segments->buildSegments();
    // A fresh build selects the first segment; the row must show the bound value instead,
    // or a page rebuilt after undo or redo shows a choice the layer does not hold (and a
    // click on the segment it really holds is ignored as no change). Selecting in code
    // does not reach the callback.
    updateComponent();
}

void SxLabelSegmentController::updateComponent()
{
    if (valuePointer == nullptr)
    {
        selectedIndex = 0;
        return;
    }
    selectedIndex = *valuePointer;
    segments->setSelectedIndex (selectedIndex);
}

void SxLabelSegmentController::segmentChanged (int index, juce::Component*)
{
    selectedIndex = index;
    // Stored before anyone is told, so that callback and onChange both find the new choice in the
    // bound int.
    if (valuePointer != nullptr)
        *valuePointer = index;
    if (callback != nullptr)
        callback->controlChanged (this);
    if (onChange != nullptr)
        onChange();
}

SxLabelImageList::SxLabelImageList (const juce::String& imageListName, const juce::String& labelText,
                                    const juce::String& sourceName, const juce::String& panelTitle, bool firstFlag,
                                    bool secondFlag, const juce::String& panelBounds, bool showNumbers,
                                    bool showSelectionFrame)
    : SxComponent ({})
{
    setBounds ("0, 0, left + parent.width, top + 60");

    auto* caption = new juce::Label ("SxLabelSliderLabel", labelText);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (caption);
    // In a row 300 wide and 60 high the caption spans x 80 to 230 and y 25 to 48. The chooser
    // below starts at 245, so changing its width of 50 means changing the 50 here too.
    setBoundsExpression (*caption, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");
    caption->setJustificationType (juce::Justification::centredRight);
    caption->setInterceptsMouseClicks (false, false);

    imageList = new GenericImageList (firstFlag, secondFlag, panelBounds, false);
    imageList->setName (imageListName);
    addAndMakeVisible (imageList);
    imageList->setSource (sourceName, {});

    imageList->setColumns (3);
    imageList->setThumbnailCellSize (65);
    imageList->setPanelOwned (true);
    imageList->setShowNumbers (showNumbers);
    imageList->setShowSelectionFrame (showSelectionFrame);
    imageList->setPanelTitle (panelTitle);

    // A plain size first, so the chooser is already 50 by 50 when refreshPanel runs; the
    // expression then ties it to the right edge.
    imageList->setSize (50, 50);
    imageList->refreshPanel();
    imageList->setBounds ("parent.width - 50 - 5, 10, left + 50, top + 50");
}

SxLabelImageList::~SxLabelImageList()
{
    deleteAllChildren();
}

void SxLabelImageList::selectItemByName (const juce::String& name)
{
    imageList->selectItemByName (name);
}

void SxLabelImageList::selectItem (int index)
{
    imageList->selectItem (index);
}
