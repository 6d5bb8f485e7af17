/*
 * Builds a panel's frame from tiled picture strips and stretched insets, placed by expressions
 * that follow the panel's size. The pieces sit in one container that deletes them, while the title
 * label is a child of the panel itself. createPanelFrame adds the container first and then calls
 * createTitleBar, so the label lies in front; later pieces still go into the container behind it.
 * The title text is kept apart from the label, so it can be set before or after the frame is
 * built.
 */
#include "toolkit/widgets/SxPanelComponent.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/ColorComponent.h"
#include "toolkit/widgets/HorizontalTileComponent.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
// The frame's pieces are plain juce components: "mainContainer" deletes them.
struct FrameContainer : juce::Component
{
    // A juce component merely detaches its children when destroyed, so the pieces made with new
    // would leak without this.
    ~FrameContainer() override { deleteAllChildren(); }
};

// The strip comes back without an owner; the caller must add it to a parent that deletes it.
HorizontalTileComponent* makeStrip (ToolkitPicture left, ToolkitPicture middle, ToolkitPicture right)
{
    return new HorizontalTileComponent (getToolkitPicture (left), getToolkitPicture (middle), getToolkitPicture (right));
}

void addInset (juce::Component& container, const juce::String& name, ToolkitPicture picture, const juce::String& bounds)
{
    auto* inset = new SxImageComponent (name);
    inset->setImage (getToolkitPicture (picture), juce::RectanglePlacement::stretchToFit);
    container.addAndMakeVisible (inset);
    setBoundsExpression (*inset, bounds);
}
}

SxPanelComponent::SxPanelComponent (bool hidden, bool buttonSpace)
    : SxComponent ({}), titleBarHidden (hidden), bottomButtonSpace (buttonSpace)
{
}

// Before the frame exists the text is just stored, and createTitleBar picks it up when it makes
// the label.
void SxPanelComponent::setTitle (const juce::String& text)
{
    title = text;
    if (titleLabel != nullptr)
        titleLabel->setText (text, juce::sendNotification);
}

void SxPanelComponent::createPanelFrame()
{
    auto* container = new FrameContainer();
    container->setName ("mainContainer");
    addAndMakeVisible (container);
    setBoundsExpression (*container, "0,0, left + parent.width, top + parent.height");

    createTitleBar (container);

    auto* body = makeStrip (ToolkitPicture::panelBodyLeft, ToolkitPicture::panelBodyMiddle, ToolkitPicture::panelBodyRight);
    container->addAndMakeVisible (body);
    // The four values are left, top, right and bottom. In a panel 200 high with a title bar the
    // body runs from 27 to 173, where the 27 px bottom bar begins.
    setBoundsExpression (*body, titleBarHidden ? "0, 0, left + parent.width, top + parent.height - 27"
                                               : "0, 27, left + parent.width, top + parent.height - 27 - 27");
    // An opaque component tells juce not to paint what lies behind it, so its pictures must fill
    // its whole area.
    body->setOpaque (true);

    auto* bottom = makeStrip (ToolkitPicture::panelBottomLeft, ToolkitPicture::panelBottomMiddle,
                              ToolkitPicture::panelBottomRight);
    container->addAndMakeVisible (bottom);
    bottom->setOpaque (true);
    setBoundsExpression (*bottom, "0, parent.height - 27, left + parent.width, top+27");

    addInset (*container, "topInsetImgComp", ToolkitPicture::panelTopInset,
              titleBarHidden ? "3, 23, left+parent.width - 6, top+27" : "3, 30, left+parent.width - 6, top+27");

    // bottomButtonSpace is tested first and so decides when both flags are set. In a panel 200
    // high it ends the inset at 163, leaving 163 to 173 free above the bottom bar.
    const juce::String centreBounds = bottomButtonSpace ? "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10"
                                      : titleBarHidden  ? "3, 23, left+parent.width - 6, top+parent.height - 27"
                                                        : "3, 27, left+parent.width - 6, top+parent.height - 27 - 27";
    addInset (*container, "centerInsetImgComp", ToolkitPicture::panelCentreInset, centreBounds);

    auto* background = new ColorComponent();
    background->colour = juce::Colour (32, 32, 32);
    container->addAndMakeVisible (background);
    background->setOpaque (true);
    // Same tops and heights as the centre inset but 2 px narrower on each side, so change both
    // sets of expressions together.
    setBoundsExpression (*background, bottomButtonSpace ? "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10"
                                      : titleBarHidden  ? "5, 23, left+parent.width - 10, top+parent.height - 27"
                                                        : "5, 27, left+parent.width - 10, top+parent.height - 27 - 27");
}

void SxPanelComponent::createTitleBar (juce::Component* container)
{
    if (! titleBarHidden && container != nullptr)
    {
        auto* strip = makeStrip (ToolkitPicture::panelTitleLeft, ToolkitPicture::panelTitleMiddle,
                                 ToolkitPicture::panelTitleRight);
        container->addAndMakeVisible (strip);
        setBoundsExpression (*strip, "0, 0, left+parent.width, top+27");
    }

    auto label = std::make_unique<juce::Label> ("SxPanelComponentTitleLabel", title);
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    titleLabel = label.get();

    // The label is made even without a title bar, so that getTitleLabel and setTitle keep working;
    // it just has no parent.
    if (titleBarHidden)
    {
        hiddenTitleLabel = std::move (label);
        return;
    }

    addAndMakeVisible (label.release());
    // The expression below uses the label's own width, so the size comes first: a panel 300 wide
    // puts the left edge at 150 - 95 = 55.
    titleLabel->setSize (190, 23);
    setBoundsExpression (*titleLabel, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
}

void SxDialogPanelComponent::createTitleBackground()
{
    const auto inset = getToolkitPicture (ToolkitPicture::panelCentreInset);
    // One picture serves as both ends and middle, which gives a band without end caps.
    auto* band = new HorizontalTileComponent (inset, inset, inset);
    addAndMakeVisible (band);
    setBoundsExpression (*band, "0, 0, left+parent.width, top+27");
}
