/*
 * Builds a scrolling column of titles and buttons from top to bottom, with runningY as the shared
 * cursor that places each new row and sets the content's height. buildDialog has to come before
 * the add methods, which do nothing while content is null, and clearDialog returns the layout
 * values to their start for the next build. A button carries its identifier as its name, and
 * buttonClicked turns that name back into the number passed to the owner. The rows are raw
 * children of content, while the ProShareObject records are kept separately in entries.
 */
#include "integration/SxProShareController.h"

#include "content/BinaryData.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxScroller.h"

namespace
{
constexpr int startY = 8;
const juce::Colour textColour (250, 250, 250);

// ImageCache returns a shared image for the same data, so asking for it again for each row does
// not decode it each time while it stays cached.
juce::Image embedded (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image questionIcon() { return embedded (BinaryData::shareQuestionIcon_png, BinaryData::shareQuestionIcon_pngSize); }
juce::Image dividerImage() { return embedded (BinaryData::shareDivider_png, BinaryData::shareDivider_pngSize); }
juce::Image buttonImage() { return embedded (BinaryData::shareButton_png, BinaryData::shareButton_pngSize); }

// The caller has to give the label a parent, since nothing here owns it. It ignores the mouse, so
// a click on a button's text reaches the button underneath.
SxLabel* makeLabel (const juce::String& text, float height)
{
    auto* label = new SxLabel ("SxShareDialogButtonLabel", text);
    label->setFont (juce::Font (height));
    label->setColour (juce::Label::textColourId, textColour);
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    return label;
}
}

SxProShareController::SxProShareController (SxProShareDialogCallback& o)
    : SxComponent ({}), owner (o)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

// A pending async update is cancelled first, so handleAsyncUpdate cannot run on a destroyed
// object. The clearDialog call resolves to this class's version, as virtual calls in a destructor
// do.
SxProShareController::~SxProShareController()
{
    cancelPendingUpdate();
    clearDialog();
}

int SxProShareController::getContentHeight() const
{
    return content != nullptr ? content->getHeight() : 0;
}

// Expects a cleared dialog: runningY is not reset here, so rows start at 8 only after clearDialog
// or on first use.
void SxProShareController::buildDialog()
{
    built = true;
    setOpaque (false);
    scroller = std::make_unique<SxScroller> ("SxProShareControllerScroller");
    scroller->setComponentID ("scrollerComponent");
    addAndMakeVisible (*scroller);
    setBoundsExpression (*scroller, "0, 0, left + parent.width, top + parent.height");
    scroller->setScrollBarsShown (true, false);
    scroller->horizontal = false;
    scroller->setScrollBarThickness (10);

    content = std::make_unique<SxColorComponent>();
    content->setOpaque (false);
    // Transparent white: the call-out's own dark ground shows through.
    content->setFillColour (0xFFFFFF00u);
    content->setSize (scroller->getWidth(), runningY + 5);
    // The content stays owned by this class's unique_ptr; the scroller only shows it.
    scroller->setViewedComponent (content.get(), false);
    content->addMouseListener (scroller.get(), true);
    if (isShowing())
        grabKeyboardFocus();
}

// Called after each added row, so the scrolled area grows with runningY. The width is read again
// as well, in case the scroller has been resized.
void SxProShareController::fitContent()
{
    if (content != nullptr)
        content->setSize (scroller->getWidth(), runningY + 5);
}

void SxProShareController::addDivider (int x, int y, int width)
{
    if (content == nullptr)
        return;
    const auto line = dividerImage();
    auto* divider = new SxImageComponent ("SxShareDialogDivider");
    divider->setImage (line, juce::RectanglePlacement::stretchToFit);
    divider->setInterceptsMouseClicks (false, false);
    // The line is drawn at half the image's pixel height, so an image 4 pixels high takes 2.
    divider->setBounds (x, y, width, line.getHeight() / 2);
    content->addAndMakeVisible (divider);
}

void SxProShareController::addSectionTitle (const juce::String& title)
{
    if (content == nullptr)
        return;
    // Tells the first row by the untouched cursor: at 8 no gap is added. After one title and one
    // button the cursor is at 68, so the next title starts from 83.
    if (runningY != startY)
        runningY += 15;
    auto* label = makeLabel (title, 18.0f);
    label->setBounds (leftMargin - 15, runningY - 10, 260, 20);
    content->addAndMakeVisible (label);
    // The label sits 10 above the cursor and the divider 10 below the old cursor. From 8, the
    // divider lands at 18 and the next row at 23.
    runningY += 10;
    addDivider (10, runningY, content->getWidth() - 20);
    runningY += 5;
    fitContent();
}

// Adds one row and moves the cursor by 45 with the default sizes: from 23, the button covers 23 to
// 55, its divider is at 60 and the next row starts at 68.
void SxProShareController::addShareButton (const juce::String& name, const juce::Image& icon, int identifier)
{
    if (content == nullptr)
        return;
    auto entry = std::make_unique<ProShareObject>();
    entry->name = name;
    entry->icon = icon.isValid() ? icon : questionIcon();
    entry->identifier = identifier;

    const auto ground = buttonImage();
    // The name is the only link from the button back to its entry; buttonClicked parses it, so it
    // has to stay a plain number.
    auto* button = new SxImageButton (juce::String (identifier));
    // One ground image serves the normal, hover and pressed states, with hover drawn at 0.9
    // opacity. It is stretched to the button, whose bounds are set next.
    button->setImages (false, true, false, ground, 1.0f, {}, ground, 0.9f, {}, ground, 1.0f, {});
    button->setBounds (leftMargin, runningY, content->getWidth() - 2 * leftMargin, buttonHeight);
    button->addListener (this);
    content->addAndMakeVisible (button);

    // With a height of 32 the icon is 28 square, leaving 2 pixels above and below. It ends at x
    // 33, so the text starts at 36.
    const int side = button->getHeight() - 4;
    auto* iconView = new SxImageComponent ("SxShareDialogButtonIcon");
    iconView->setImage (entry->icon, juce::RectanglePlacement::stretchToFit);
    iconView->setInterceptsMouseClicks (false, false);
    iconView->setBounds (5, 2, side, side);
    button->addAndMakeVisible (iconView);
    auto* label = makeLabel (name, 14.0f);
    label->setBounds (iconView->getRight() + 3, 7, 190, 20);
    button->addAndMakeVisible (label);

    // This divider starts further right than a section's, but both end 10 pixels before the
    // content's right edge.
    addDivider (leftMargin + 3, runningY + buttonHeight + 5, content->getWidth() - leftMargin - 13);
    runningY += buttonHeight + sectionSpacing + 5;
    entries.push_back (std::move (entry));
    fitContent();
}

void SxProShareController::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button->getName() == "closeImage")
        owner.closeShareDialog();
    else
        owner.shareButtonClicked (button->getName().getIntValue());
}

bool SxProShareController::keyPressed (const juce::KeyPress& key)
{
    // Other keys are reported as unused, so JUCE can offer them to the parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    owner.closeShareDialog();
    return true;
}

// Focus is what brings Escape to keyPressed; it is asked for only when the component is really on
// screen and not fully transparent.
void SxProShareController::visibilityChanged()
{
    if (isShowing() && getAlpha() > 0.0f)
        grabKeyboardFocus();
}

void SxProShareController::clearDialog()
{
    if (! built)
        return;
    entries.clear();
    // Children added with addAndMakeVisible are not owned by their parent, so the rows have to be
    // deleted explicitly.
    if (content != nullptr)
        content->deleteAllChildren();
    // The scroller goes first because it still refers to content.
    scroller.reset();
    content.reset();
    buttonHeight = 32;
    sectionSpacing = 8;
    leftMargin = 20;
    runningY = startY;
    built = false;
}

// Fewer than four candidates are all shown in their order; from four up, three are drawn at
// random. The draws work on a copy, so recommendedCandidates keeps its full list.
void SxProShareController::addRecommendedApps()
{
    auto candidates = recommendedCandidates;
    recommendedPicks.clear();
    if (candidates.size() < 4)
        recommendedPicks = candidates;
    else
        for (int i = 0; i < 3; ++i)
        {
            // nextDouble stays below 1, so the index stays inside the list: 0.99 with 4 candidates
            // gives 3. Erasing each pick keeps it from being drawn twice.
            const auto index = (size_t) (juce::Random::getSystemRandom().nextDouble() * (double) candidates.size());
            recommendedPicks.push_back (candidates[index]);
            candidates.erase (candidates.begin() + (std::ptrdiff_t) index);
        }
    if (recommendedPicks.empty())
        return;
    addSectionTitle ("Recommended Apps");
    for (size_t i = 0; i < recommendedPicks.size(); ++i)
        addShareButton (recommendedPicks[i].name, recommendedPicks[i].icon, 15050 + (int) i);
}
