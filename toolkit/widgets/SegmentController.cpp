/*
 * Builds and runs two kinds of row in which one segment at a time is chosen: one shares its width
 * among the segments, the other scrolls fixed-width segments between two arrows. Labels are
 * collected first, and buildSegments then turns them into buttons. A click reaches buttonClicked,
 * which looks up the button's index, moves the choice through markSelected and then tells
 * segmentCallback; setSelectedIndex moves the choice without telling it. The button lists and
 * selectedButton are plain pointers to components the container deletes, so a rebuild clears them
 * before deleting it.
 */
#include "toolkit/widgets/SegmentController.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxScroller.h"
#include "toolkit/widgets/ToolkitPictures.h"

#include <algorithm>
#include <sstream>
#include <iomanip>
#include <locale>

// The classic locale fixes the decimal point as a dot, so 187.5 gives "187.500000" on any system.
// A decimal comma would be taken for the comma that separates the coordinates of a bounds
// expression.
juce::String formatExpressionNumber (double value)
{
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << std::fixed << std::setprecision (6) << value;
    return juce::String (text.str());
}

namespace
{
// The four piece shapes of one button-height set, outlined then filled.
juce::Image segmentPicture (bool smallSet, int shape, bool filled)
{
    // The first index is outlined or filled, the second the shape. The column order has to match
    // the values of Piece, because getPiecePicture passes the piece on as a plain int.
    static const ToolkitPicture small[2][4] = {
        { ToolkitPicture::segment22LeftEndOutline, ToolkitPicture::segment22RulesOutline,
          ToolkitPicture::segment22DividerOutline, ToolkitPicture::segment22RightEndOutline },
        { ToolkitPicture::segment22LeftEndFilled, ToolkitPicture::segment22RulesFilled,
          ToolkitPicture::segment22DividerFilled, ToolkitPicture::segment22RightEndFilled } };
    static const ToolkitPicture large[2][4] = {
        { ToolkitPicture::segment27LeftEndOutline, ToolkitPicture::segment27RulesOutline,
          ToolkitPicture::segment27DividerOutline, ToolkitPicture::segment27RightEndOutline },
        { ToolkitPicture::segment27LeftEndFilled, ToolkitPicture::segment27RulesFilled,
          ToolkitPicture::segment27DividerFilled, ToolkitPicture::segment27RightEndFilled } };
    return getToolkitPicture ((smallSet ? small : large)[filled ? 1 : 0][shape]);
}

// The button owns the label and deletes it with its other children. A segmentWidth of 60 gives a
// label 55 wide; SegmentController passes 0, which is clamped to an empty label that
// layoutSegments sizes later.
juce::Label* addSegmentLabel (SxSegmentButton& button, const juce::String& text, int fontSize, int segmentWidth)
{
    auto* label = new juce::Label ("SxSegmentButtonsLabel", text);
    label->setFont (juce::Font ((float) fontSize, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    // Lets clicks through to the button underneath, which the label would otherwise take.
    label->setInterceptsMouseClicks (false, false);
    button.addAndMakeVisible (label);
    label->setSize (juce::jmax (0, segmentWidth - 5), 23);
    label->setCentreRelative (0.5f, 0.5f);
    return label;
}

// Holds the segments (and the strip's other parts): plain components do not delete their
// children, so the controllers' rows would outlive them.
class OwningContainer : public juce::Component
{
public:
    ~OwningContainer() override { deleteAllChildren(); }
};

// With three segments, 0 is the left button, 1 the centre and 2 the right. The left test comes
// first, so a lone segment is a left button.
SxSegmentButton* makeSegmentButton (int index, int count)
{
    const juce::String name (index);
    if (index == 0)
        return new SxSegmentLeftButton (name);
    if (index == count - 1)
        return new SxSegmentRightButton (name);
    return new SxSegmentCenterButton (name);
}

// Shows button as the row's chosen segment and the one chosen before as not.
void markSelected (SxSegmentButton*& selectedButton, SxSegmentButton* button)
{
    // selectedButton refers to the controller's own field, so the last line changes the
    // controller's state. The old button may be null, as after a rebuild, but the new one is
    // dereferenced and must not be.
    if (selectedButton != nullptr && selectedButton != button)
    {
        selectedButton->selected = false;
        selectedButton->repaint();
    }
    button->selected = true;
    button->repaint();
    selectedButton = button;
}

juce::Image arrowPicture (ToolkitPicture picture)
{
    return getToolkitPicture (picture);
}
}

// ---- segment buttons ----

SxSegmentButton::SxSegmentButton (const juce::String& name) : juce::Button (name)
{
    setName (name);
    repaint();
}

SxSegmentButton::~SxSegmentButton()
{
    deleteAllChildren();
}

// Heights up to 26 take the small set, 27 and above the large one.
juce::Image SxSegmentButton::getPiecePicture (int buttonHeight, Piece piece, bool filled)
{
    return segmentPicture (buttonHeight < 27, (int) piece, filled);
}

void SxSegmentButton::paintPieces (juce::Graphics& g, bool isButtonDown, Piece left, Piece right)
{
    const bool filled = isButtonDown || selected;
    // The dimming follows the owner's own isEnabled state. It is separate from enabledFlag, which
    // setComponentEnabled sets and which only stops clicks.
    const float opacity = (owner != nullptr && ! owner->isEnabled()) ? 0.4f : 1.0f;
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setOpacity (opacity);
    const auto draw = [&] (Piece piece, juce::Rectangle<float> area)
    {
        // A button 12 pixels wide or less leaves no room between its two ends, so the middle's
        // width is zero or negative and is not drawn. At 80 wide the middle covers 6 to 74.
        if (area.getWidth() > 0.0f)
            g.drawImage (getPiecePicture (getHeight(), piece, filled), area, juce::RectanglePlacement::stretchToFit);
    };
    draw (Piece::rules, { 6.0f, 0.0f, w - 12.0f, h });
    draw (left, { 0.0f, 0.0f, 6.0f, h });
    draw (right, { w - 6.0f, 0.0f, 6.0f, h });
}

// The base destructor makes the same call afterwards and then finds no children left.
SxSegmentLeftButton::~SxSegmentLeftButton() { deleteAllChildren(); }
SxSegmentCenterButton::~SxSegmentCenterButton() { deleteAllChildren(); }
SxSegmentRightButton::~SxSegmentRightButton() { deleteAllChildren(); }

void SxSegmentLeftButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    paintPieces (g, isButtonDown, Piece::leftEnd, Piece::rulesWithDivider);
}

// Every segment but the last draws the divider on its right edge only, so neighbours share one
// line instead of showing two.
void SxSegmentCenterButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    paintPieces (g, isButtonDown, Piece::rules, Piece::rulesWithDivider);
}

void SxSegmentRightButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    paintPieces (g, isButtonDown, Piece::rules, Piece::rightEnd);
}

// ---- SegmentController ----

SegmentController::SegmentController (int controllerStyle) : SxComponent ({}), style (controllerStyle) {}

SegmentController::~SegmentController()
{
    deleteAllChildren();
}

// An empty label becomes the segment's number, counted over all labels so far: after two labels, a
// call with an empty one and a count of 2 adds "3" and "4". The row itself changes at the next
// buildSegments.
void SegmentController::addSegments (const juce::String& label, int count)
{
    for (int i = 0; i < count; ++i)
        labels.add (label.isEmpty() ? juce::String (labels.size() + 1) : label);
}

void SegmentController::addSegmentTooltip (const juce::String& tooltip)
{
    tooltips.add (tooltip);
}

void SegmentController::buildSegments()
{
    // A rebuild starts over: the old buttons go with their container.
    selectedButton = nullptr;
    // Cleared before the container goes, since these pointers are to buttons it deletes. While the
    // list is empty, layoutSegments returns at once.
    buttons.clear();
    if (container != nullptr)
    {
        removeChildComponent (container);
        delete container;
        container = nullptr;
    }

    // Without labels the row still gets one blank segment, so buttons.front() below has something
    // to select.
    const int n = juce::jmax (1, labels.size());
    container = new OwningContainer();
    addAndMakeVisible (container);
    setBoundsExpression (*container, "0, 0, parent.width, parent.height");

    for (int i = 0; i < n; ++i)
    {
        auto* button = makeSegmentButton (i, n);
        button->owner = this;
        container->addAndMakeVisible (button);
        // The common tooltip serves only when no segment tooltips were added; once there are some,
        // a segment beyond the end of that list gets an empty one.
        button->setTooltip (tooltips.isEmpty() ? commonTooltip : tooltips[i]);
        button->addListener (this);
        button->toFront (false);
        addSegmentLabel (*button, labels[i], labelFontSize, 0);
        buttons.push_back (button);
    }
    layoutSegments();

    // Each build ends with the first segment chosen, and the callback is not told. An owner that
    // wants another choice sets it after building.
    select (buttons.front());
}

void SegmentController::layoutSegments()
{
    if (buttons.empty())
        return;
    const int n = (int) buttons.size();
    const int width = getWidth(), height = getHeight();
    // The division drops the remainder, which the last segment takes up. At width 200 with three
    // segments and a style other than 1, each is 190 / 3 = 63 wide; the last starts at 126 and is
    // widened to 74.
    const int segment = (style == 1 ? width : width - 10) / n;
    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        int thisWidth = segment;
        if (i == n - 1 && x + segment < width)
            thisWidth = width - x;
        auto* button = buttons[(size_t) i];
        button->setBounds (x, 0, thisWidth, height);
        // The label is found by the name addSegmentLabel gave it, so both strings must stay the
        // same. Its width comes from the common segment width and it is centred, even in a wider
        // last button.
        for (auto* child : button->getChildren())
            if (child->getName() == "SxSegmentButtonsLabel")
            {
                child->setSize (juce::jmax (0, segment - 5), 23);
                child->setCentreRelative (0.5f, 0.5f);
            }
        x += segment;
    }
}

void SegmentController::resized()
{
    // Owners often size the row once more after the build, when the page takes its width.
    layoutSegments();
}

// A negative index changes nothing, while one too large picks the last segment: 9 in a row of
// three selects index 2.
void SegmentController::setSelectedIndex (int index)
{
    if (index < 0 || buttons.empty())
        return;
    select (buttons[(size_t) juce::jmin (index, (int) buttons.size() - 1)]);
}

// Gives -1 before the first build, when there are no buttons to search.
int SegmentController::getSelectedIndex() const
{
    const auto found = std::find (buttons.begin(), buttons.end(), selectedButton);
    return found == buttons.end() ? -1 : (int) (found - buttons.begin());
}

// Only clicks are held back; setSelectedIndex still moves the choice.
void SegmentController::setComponentEnabled (bool shouldBeEnabled)
{
    enabledFlag = shouldBeEnabled;
}

void SegmentController::buttonClicked (juce::Button* button)
{
    // A click on the segment already chosen ends here, so the callback hears only of changes.
    if (! enabledFlag || button == selectedButton)
        return;
    // The segment's place in the row is its index; anything else is not a segment.
    const auto found = std::find (buttons.begin(), buttons.end(), button);
    if (found == buttons.end())
        return;
    const int index = (int) (found - buttons.begin());
    // The choice moves before the callback runs, so getSelectedIndex already gives the new index
    // inside it.
    select (*found);
    if (segmentCallback != nullptr)
        segmentCallback->segmentChanged (index, this);
}

void SegmentController::select (SxSegmentButton* button)
{
    markSelected (selectedButton, button);
}

// ---- SxScrollingSegmentController ----

SxScrollingSegmentController::SxScrollingSegmentController (bool controllerStyle)
    : SxComponent ({}), style (controllerStyle)
{
}

SxScrollingSegmentController::~SxScrollingSegmentController()
{
    deleteAllChildren();
}

void SxScrollingSegmentController::addSegment (const juce::String& label)
{
    labels.add (label);
}

void SxScrollingSegmentController::buildSegments()
{
    // A rebuild replaces the whole strip; nothing of the old one is kept.
    selectedButton = nullptr;
    // With scroller and content null as well, resized and updateArrows return early if they run
    // while the old strip is being taken down.
    buttons.clear();
    scroller = nullptr;
    content = nullptr;
    leftArrow = rightArrow = nullptr;
    if (container != nullptr)
    {
        removeChildComponent (container);
        auto* old = container;
        container = nullptr;
        old->deleteAllChildren();
        delete old;
    }

    // The content, segments, lower rule and arrows take their height from this value, and resized
    // does not renew it, so the strip needs its height before it is built.
    const int h = getHeight();
    const juce::String hText (h);

    container = new OwningContainer();
    addAndMakeVisible (container);
    setBoundsExpression (*container, "0, 0, left + parent.width, top + parent.height");

    scroller = new SxScroller ("SxScrollingSegementControllerScroller");
    scroller->setComponentID ("PresetScrollerComponent");
    container->addAndMakeVisible (scroller);
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);
    setBoundsExpression (*scroller, "40, 0, left + parent.width-80, top + parent.height");
    scroller->setScrollBarsShown (false, true);
    scroller->setScrollBarThickness (0);
    scroller->horizontal = true;
    scroller->scrollerCallback = this;
    // Keeps the segments above the decorations, which are added to the container later and include
    // a background over the strip's height.
    scroller->setAlwaysOnTop (true);

    const int totalWidth = segmentWidth * labels.size();
    content = new OwningContainer();
    scroller->setViewedComponent (content, true);
    // Plain bounds: an expression would pin the content at x 0 and stop it scrolling.
    content->setBounds (0, 0, totalWidth, h);
    // The second argument also passes on events from nested children, so the scroller hears mouse
    // gestures that begin on a segment.
    content->addMouseListener (scroller, true);
    content->setVisible (true);

    const auto addDecoration = [this] (ToolkitPicture picture, const juce::String& bounds)
    {
        auto* image = new juce::ImageComponent();
        image->setImage (getToolkitPicture (picture), juce::RectanglePlacement::stretchToFit);
        image->setInterceptsMouseClicks (false, false);
        container->addAndMakeVisible (image);
        setBoundsExpression (*image, bounds);
    };
    addDecoration (ToolkitPicture::stripTopRule, "1, 0, left + parent.width - 2, top + 2");
    // Inside the strip, on its last two rows.
    addDecoration (ToolkitPicture::stripBottomRule, "1, " + juce::String (h - 2) + ", left + parent.width - 2, top + 2");
    addDecoration (ToolkitPicture::stripBackground, "1, 0, left + parent.width - 2, top + " + hText);

    const auto makeArrow = [this] (const juce::String& name, ToolkitPicture normal, ToolkitPicture grey,
                                   const juce::String& bounds)
    {
        auto* arrow = new juce::ImageButton (name);
        const auto normalImage = arrowPicture (normal), greyImage = arrowPicture (grey);
        arrow->setImages (false, true, true, normalImage, 1.0f, juce::Colours::transparentBlack, greyImage, 1.0f,
                          juce::Colours::transparentBlack, greyImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
        // Added hidden: an arrow appears only once updateArrows finds something to scroll to on
        // its side.
        container->addChildComponent (arrow);
        setBoundsExpression (*arrow, bounds);
        arrow->addListener (this);
        return arrow;
    };
    leftArrow = makeArrow ("leftArrowButton", ToolkitPicture::stripArrowLeft, ToolkitPicture::stripArrowLeftGrey,
                           "0, 0, left + 30, top + " + hText);
    rightArrow = makeArrow ("rightArrowButton", ToolkitPicture::stripArrowRight, ToolkitPicture::stripArrowRightGrey,
                            "parent.width-30, 0, left + 30, top + " + hText);

    for (int i = 0; i < labels.size(); ++i)
    {
        auto* button = makeSegmentButton (i, labels.size());
        button->owner = this;
        content->addAndMakeVisible (button);
        button->setBounds (i * segmentWidth, 0, segmentWidth, h);
        button->addListener (this);
        button->toFront (false);
        addSegmentLabel (*button, labels[i], 12, segmentWidth);
        buttons.add (button);
    }

    // Centres the scroller at the full width of its segments: a total of 375 in a parent 500 wide
    // runs from 62.5 to 437.5. The next resized puts its own expression in place of this one.
    if (style)
    {
        const double total = (double) (float) totalWidth;
        setBoundsExpression (*scroller, "(parent.width / 2) - " + formatExpressionNumber (total / 2.0)
                                            + ", 0, left + " + formatExpressionNumber (total) + ", top + parent.height");
    }

    // A strip without labels stays empty with nothing selected, and getSelectedIndex then gives
    // -1.
    if (! buttons.isEmpty())
        select (buttons.getFirst());
}

// Chooses between a centred strip and a scrolled one. The 60 is the room of two 30-pixel arrows:
// in a row 400 wide, content of 300 is centred without arrows, while content of 340 or more
// scrolls between 30 and 370.
void SxScrollingSegmentController::resized()
{
    if (content == nullptr || scroller == nullptr)
        return;

    const juce::String scrollerHeight (scroller->getHeight());
    if (content->getWidth() < getWidth() - 60)
    {
        leftArrow->setVisible (false);
        rightArrow->setVisible (false);
        setBoundsExpression (*scroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (content->getWidth())
                                            + ", top + " + scrollerHeight);
        return;
    }
    setBoundsExpression (*scroller, "30, 0, left + parent.width-60, top + " + scrollerHeight);
    updateArrows();
}

// Shows an arrow only where content lies beyond that edge. With a view of 340 on content of 600,
// position 0 shows just the right arrow and position 260 just the left, as 260 + 340 reaches the
// end. The width test matches the one in resized, so a centred strip keeps both hidden.
void SxScrollingSegmentController::updateArrows()
{
    if (content == nullptr || scroller == nullptr || leftArrow == nullptr || rightArrow == nullptr
        || content->getWidth() < getWidth() - 60)
        return;
    const int viewX = scroller->getViewPositionX();
    rightArrow->setVisible (viewX + scroller->getViewWidth() < content->getWidth());
    leftArrow->setVisible (viewX != 0);
}

void SxScrollingSegmentController::scrollerMoved (SxScroller*, const juce::Rectangle<int>&)
{
    // Keeps the arrows true to the view once they scroll it.
    updateArrows();
}

// An index outside the row is ignored here, not moved to the last segment as in SegmentController.
void SxScrollingSegmentController::setSelectedIndex (int index)
{
    if (index >= 0 && index < buttons.size())
        select (buttons[index]);
}

int SxScrollingSegmentController::getSelectedIndex() const
{
    return buttons.indexOf (selectedButton);
}

void SxScrollingSegmentController::setComponentEnabled (bool shouldBeEnabled)
{
    enabledFlag = shouldBeEnabled;
}

void SxScrollingSegmentController::buttonClicked (juce::Button* button)
{
    // Tested before the arrows, so a disabled strip does not scroll by them either.
    if (! enabledFlag)
        return;

    if (button == leftArrow || button == rightArrow)
    {
        // One segment along; the choice stays as it is.
        const int step = button == leftArrow ? -segmentWidth : segmentWidth;
        scroller->scrollToAnimated ({ scroller->getViewPositionX() + step, scroller->getViewPositionY() }, false, true);
        return;
    }

    // A button that is not a segment casts to null, which the list does not hold, so the index is
    // -1 and the click is dropped.
    const int index = buttons.indexOf (dynamic_cast<SxSegmentButton*> (button));
    if (index < 0)
        return;
    // There is no test for the current choice, so clicking the chosen segment again tells the
    // callback again, unlike in SegmentController.
    select (buttons[index]);
    if (segmentCallback != nullptr)
        segmentCallback->segmentChanged (index, this);
}

void SxScrollingSegmentController::select (SxSegmentButton* button)
{
    markSelected (selectedButton, button);
}
