/*
 * Shows a modal panel of picture pages over the host's main component and removes it again. The
 * static create method decides whether the panel is due, builds it, records that it has opened and
 * asks the host to begin the modal state. Arrow clicks and clicks on the picture both go through
 * buttonClicked, which moves currentPage within the page range and lets refreshPages bring arrows,
 * markers and picture into line. Each way of closing from inside ends in close, which leaves the
 * modal state at once but defers the deletion.
 */
#include "services/SxInfoWizardController.h"

#include "content/BinaryData.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxThreeImageButton.h"

namespace
{
juce::Image picture (const char* data, int size)
{
    // The image cache hands out a shared image while it still holds one for this data, so asking
    // for the markers at each page change need not decode them again.
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image currentMarker() { return picture (BinaryData::wizardMarkerCurrent_png, BinaryData::wizardMarkerCurrent_pngSize); }
juce::Image otherMarker() { return picture (BinaryData::wizardMarkerOther_png, BinaryData::wizardMarkerOther_pngSize); }

SxImageButton* makeArrow (const juce::String& name, bool right)
{
    auto* button = new SxImageButton (name);
    const auto normal = right ? picture (BinaryData::shellChevronRight_png, BinaryData::shellChevronRight_pngSize)
                              : picture (BinaryData::shellChevronLeft_png, BinaryData::shellChevronLeft_pngSize);
    const auto pressed = right ? picture (BinaryData::shellChevronRightOver_png, BinaryData::shellChevronRightOver_pngSize)
                               : picture (BinaryData::shellChevronLeftOver_png, BinaryData::shellChevronLeftOver_pngSize);
    button->setImages (false, true, true, normal, 1.0f, {}, pressed, 0.8f, {}, pressed, 1.0f, {});
    return button;
}
}

juce::String SxInfoWizardController::getShouldOpenKey (const juce::String& wizardName)
{
    return "SxInfoWizardControllerShouldOpen_" + wizardName;
}

SxInfoWizardController* SxInfoWizardController::create (SxInfoWizardHost& host, const juce::Array<juce::Image>& pages,
                                                        const juce::String& wizardName, bool forceOpen,
                                                        const juce::String& infoTarget, float width, float height,
                                                        bool showInfoButton)
{
    auto* settings = host.getInfoWizardSettings();
    // Without settings, or with no value stored yet, the wizard counts as due.
    const bool due = settings == nullptr || settings->getBoolValue (getShouldOpenKey (wizardName), true);
    // forceOpen overrides the setting but not an empty page list. Returning here leaves the
    // setting untouched, so a wizard without pages stays due.
    if ((! forceOpen && ! due) || pages.isEmpty())
        return nullptr;

    auto* wizard = new SxInfoWizardController (host, pages, infoTarget, width, height, showInfoButton);
    // Written on opening, not on closing, and for a forced opening too: the next unforced call for
    // this name returns null.
    if (settings != nullptr)
        settings->setValue (getShouldOpenKey (wizardName), "0");
    host.beginModalPanel (wizard, false);
    return wizard;
}

SxInfoWizardController::SxInfoWizardController (SxInfoWizardHost& h, const juce::Array<juce::Image>& p,
                                                const juce::String& target, float width, float height,
                                                bool showInfoButton)
    : SxComponent ("infoWizard"), host (h), pages (p), infoTarget (target)
{
    auto& parent = host.getInfoWizardParent();
    // Added before the bounds are set, because the expression below refers to components inside
    // the parent.
    parent.addAndMakeVisible (this);
    // W and H as plain decimal numbers: juce::String never writes a locale's comma.
    setBounds ("((effectControlComponent.left) / 2) - 340, ((presetControlComponent.top) / 2) - 230, left + "
               + juce::String (width) + ", top + " + juce::String (height) + " + " + juce::String (barHeight));

    const int count = pages.size();
    if (count > 1)
    {
        markerHolder = new SxComponent ("wizardPageHolderComp");
        addAndMakeVisible (markerHolder);
        // Markers are 9 wide and start every 19 pixels, so the gap after the last one is left out:
        // three pages give 19 * 3 - 10 = 47, and the third marker runs from 38 to 47.
        const int holderWidth = 19 * count - 10;
        markerHolder->setBounds (juce::String::formatted ("(parent.width / 2) - (%d / 2), parent.height - %d, left + %d, top + %d",
                                                          holderWidth, barHeight, holderWidth, barHeight));
        for (int i = 0; i < count; ++i)
        {
            auto* marker = new SxImageComponent (juce::String::formatted ("PageButton%d", i));
            marker->setImage (i == 0 ? currentMarker() : otherMarker());
            // Clicks pass through the markers, which only show the position.
            marker->setInterceptsMouseClicks (false, false);
            markerHolder->addAndMakeVisible (marker);
            setBoundsExpression (*marker, juce::String::formatted ("%d, (parent.height / 2) - (9/2) - 2, left + 9, top + 9", 19 * i));
            pageMarkers.add (marker);
        }

        rightButton = makeArrow ("rightButton", true);
        rightButton->addListener (this);
        addAndMakeVisible (rightButton);
        // barHeight / 2 + 18 is 17 + 18 = 35 in integer arithmetic, so the arrow starts at the top
        // of the bar and its 30 pixels end 5 above the bottom.
        setBoundsExpression (*rightButton, juce::String::formatted ("parent.width - 51, parent.height - %d, left + 41, top + 30",
                                                                   barHeight / 2 + 18));
        leftButton = makeArrow ("leftButton", false);
        leftButton->addListener (this);
        // The wizard opens on page 0, where there is nothing to go back to.
        leftButton->setEnabled (false);
        addAndMakeVisible (leftButton);
        setBoundsExpression (*leftButton, juce::String::formatted ("10, parent.height - %d, left + 41, top + 30", barHeight / 2 + 18));
    }

    if (showInfoButton && infoTarget.isNotEmpty())
    {
        infoButton = new SxThreeImageButton ("urlButton", "More Info...", false);
        infoButton->addListener (this);
        addAndMakeVisible (infoButton);
        // The right edge lies at parent.width - 61, 10 pixels left of the right arrow's place. The
        // top is 17 + 14 = 31 above the bottom edge.
        setBoundsExpression (*infoButton, juce::String::formatted ("parent.width - 51 - 100 - 10, parent.height - %d, left + 100, top + 23",
                                                                  barHeight / 2 + 14));
    }
    layoutOutline();
}

SxInfoWizardController::~SxInfoWizardController()
{
    // Closed by its owner while still open: the interface must not stay disabled.
    if (! closing)
        host.endModalPanel (this);
}

void SxInfoWizardController::layoutOutline()
{
    outline.clear();
    // The 3 pixel stroke reaches 1.5 pixels beyond the path, so an inset of 2 keeps the border
    // inside the component.
    const auto area = getLocalBounds().toFloat().reduced (2.0f);
    outline.addRoundedRectangle (area.getX(), area.getY(), juce::jmax (0.0f, area.getWidth()),
                                 juce::jmax (0.0f, area.getHeight()), 10.0f);
}

void SxInfoWizardController::resized()
{
    layoutOutline();
}

void SxInfoWizardController::paint (juce::Graphics& g)
{
    g.saveState();
    g.reduceClipRegion (outline);
    // 0.23 of full scale, truncated (greyLevel would round it up to #3B3B3B).
    g.fillAll (juce::Colour (0xff3a3a3a));
    const auto& page = pages[juce::jlimit (0, pages.size() - 1, currentPage)];
    g.drawImage (page, juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) (getHeight() - barHeight)),
                 juce::RectanglePlacement::stretchToFit);
    // Lifts the clip before the border is drawn; otherwise the outer half of the stroke would be
    // cut off.
    g.restoreState();
    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (3.0f));
}

void SxInfoWizardController::refreshPages()
{
    const int last = pages.size() - 1;
    // A single page has no arrows, so both pointers can be null here.
    if (leftButton != nullptr)
        leftButton->setEnabled (currentPage > 0);
    if (rightButton != nullptr)
        rightButton->setEnabled (currentPage < last);
    for (int i = 0; i < pageMarkers.size(); ++i)
        pageMarkers[i]->setImage (i == currentPage ? currentMarker() : otherMarker());
    repaint();
}

void SxInfoWizardController::buttonClicked (juce::Button* button)
{
    currentPage = juce::jlimit (0, pages.size() - 1, currentPage);
    if (button == infoButton)
    {
        if (infoTarget == "infoPage")
            host.showInfoPage();
        else
            host.openURL (infoTarget);
        // Opening the information target leaves the current page and the wizard as they are.
        return;
    }
    if (button == rightButton && currentPage < pages.size() - 1)
        ++currentPage;
    else if (button == leftButton && currentPage > 0)
        --currentPage;
    refreshPages();
}

void SxInfoWizardController::mouseDown (const juce::MouseEvent& event)
{
    // Clicks in the bar, below the picture, neither turn the page nor close the wizard.
    if (event.y > getHeight() - barHeight)
        return;
    // With a single page rightButton is null, but this condition is then 0 < 0 and the click
    // closes instead.
    if (currentPage < pages.size() - 1)
        buttonClicked (rightButton);
    else
        close();
}

void SxInfoWizardController::inputAttemptWhenModal()
{
    close();
}

bool SxInfoWizardController::isInterestedInFileDrag (const juce::StringArray& files)
{
    return host.isInterestedInFileDrag (files);
}

void SxInfoWizardController::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Ends the modal state before the host handles the files. The wizard still exists afterwards,
    // because close defers the deletion, so its coordinates can be converted: for a wizard at
    // (100, 50), a drop at (20, 30) becomes (120, 80).
    close();
    const auto where = host.getInfoWizardParent().getLocalPoint (this, juce::Point<int> (x, y));
    host.filesDropped (files, where.x, where.y);
}

void SxInfoWizardController::close()
{
    if (closing)
        return;
    // Set before the host is called, so a nested close returns at once and the destructor does not
    // end the modal state a second time.
    closing = true;
    host.endModalPanel (this);
    setVisible (false);
    // Deleted once the handler that closed it has returned.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (this)] {
        delete safe.getComponent();
    });
}
