/*
 * Places a call-out box beside its target, draws it and closes it. placeCallOut is pure geometry;
 * updatePosition feeds it the content's size, remembers the target and area, and applies the
 * result, which lets refreshPosition repeat the placement later. The outline path is derived from
 * the final bounds and target point, and serves both painting and hit testing, so it has to be
 * rebuilt whenever either changes. Closing runs through closeComponent, with the dismissed flag
 * keeping the hiding it causes from starting a second close.
 */
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/core/ToolkitHost.h"

CallOutPlacement placeCallOut (juce::Point<int> boxSize, int border, float arrowSize, juce::Rectangle<int> target,
                               juce::Rectangle<int> available, const std::vector<CallOutSide>& sides)
{
    const int hw = boxSize.x / 2, hh = boxSize.y / 2;
    // How far the centre may slide along the target's edge in either direction, short of the
    // corners. A 190-pixel box with border 20 gets 95 - 40 = 55.
    const auto hwReduced = (float) (hw - border * 2);
    const auto hhReduced = (float) (hh - border * 2);
    // The box edge overlaps the target by this much. As the content lies a border's width inside
    // the box, the gap between target and content comes out as arrowSize.
    const auto indent = (float) border - arrowSize;
    const auto fw = (float) hw, fh = (float) hh;

    // Centres inside this rectangle keep the whole box within the available area.
    const auto centreArea = available.reduced (hw, hh).toFloat();
    const auto targetCentre = target.getCentre().toFloat();

    CallOutPlacement best;
    best.bounds = { 0, 0, boxSize.x, boxSize.y };
    float nearest = 1.0e9f;

    for (auto side : sides)
    {
        juce::Point<float> point;
        juce::Line<float> line;
        switch (side)
        {
            case CallOutSide::below:
                point = { (float) target.getCentreX(), (float) target.getBottom() };
                line = { point.translated (-hwReduced, fh - indent), point.translated (hwReduced, fh - indent) };
                break;
            case CallOutSide::right:
                point = { (float) target.getRight(), (float) target.getCentreY() };
                line = { point.translated (fw - indent, -hhReduced), point.translated (fw - indent, hhReduced) };
                break;
            case CallOutSide::left:
                point = { (float) target.getX(), (float) target.getCentreY() };
                line = { point.translated (-(fw - indent), -hhReduced), point.translated (-(fw - indent), hhReduced) };
                break;
            case CallOutSide::above:
                point = { (float) target.getCentreX(), (float) target.getY() };
                line = { point.translated (-hwReduced, -(fh - indent)), point.translated (hwReduced, -(fh - indent)) };
                break;
        }

        // Both ends are clamped, so even a side without room yields a position to fall back on.
        const juce::Line<float> constrained (centreArea.getConstrainedPoint (line.getStart()),
                                             centreArea.getConstrainedPoint (line.getEnd()));
        const auto centre = constrained.findNearestPointTo (targetCentre);
        auto distance = centre.getDistanceFrom (point);
        // Clamping can push a box over its target at a deceptively short distance. Take a
        // 190-pixel box, border 20, no arrow, in an 800 x 600 area, with a target spanning x 700
        // to 780 and y 100 to 120. On the right the centre belongs at x 855 but is clamped to 705,
        // 75 from the arrow point; on the left it fits at 625, also 75 away. The penalty makes it
        // 1075 against 75, so left wins and the box goes to (530, 15).
        if (! centreArea.intersects (line))
            distance += 1000.0f;

        // On a tie the earlier side stays, so the order of sides is an order of preference.
        if (distance < nearest)
        {
            nearest = distance;
            best.targetPoint = point;
            best.side = side;
            best.bounds.setPosition ((int) (centre.x - fw), (int) (centre.y - fh));
        }
    }
    return best;
}

SxCallOutBox::SxCallOutBox (juce::Component& content, juce::Rectangle<int> target, juce::Component* parent,
                            bool onlyVertical)
    : juce::CallOutBox (content, target, parent),
      juce::ComponentMovementWatcher (this),
      contentComponent (content),
      verticalOnly (onlyVertical)
{
    // JUCE placed the box by its own rules; place it by ours.
    const auto available = parent != nullptr ? parent->getLocalBounds()
                                             : juce::Desktop::getInstance().getDisplays().getDisplayForRect (target)->userArea;
    updatePosition (target, available);
}

SxCallOutBox::~SxCallOutBox()
{
    // Set first so that visibility changes during destruction don't run closeComponent; deleting a
    // box tells no listener.
    dismissed = true;
    closeListener = nullptr;
}

// Changes the border and outline but not the position, so call refreshPosition afterwards. A size
// of 16 keeps the border at 20, while 24 raises it to 24.
void SxCallOutBox::setArrowSize (float newSize)
{
    arrowSize = newSize;
    border = juce::jmax (20, (int) newSize);
    juce::CallOutBox::setArrowSize (newSize);
    refreshOutline();
}

std::vector<CallOutSide> SxCallOutBox::candidateSides() const
{
    if (verticalOnly)
        return { CallOutSide::below, CallOutSide::above };
    return { CallOutSide::below, CallOutSide::right, CallOutSide::left, CallOutSide::above };
}

void SxCallOutBox::updatePosition (const juce::Rectangle<int>& target, const juce::Rectangle<int>& available)
{
    targetArea = target;
    availableArea = available;
    const juce::Point<int> size (contentComponent.getWidth() + border * 2, contentComponent.getHeight() + border * 2);
    const auto placement = placeCallOut (size, border, arrowSize, target, available, candidateSides());
    // Must be stored before setBounds, whose moved and resized callbacks already build the outline
    // from it. The explicit refresh below covers the case where the bounds stay equal and neither
    // callback runs.
    targetPoint = placement.targetPoint;
    setBounds (placement.bounds);
    refreshOutline();
}

void SxCallOutBox::refreshPosition()
{
    updatePosition (targetArea, availableArea);
}

void SxCallOutBox::refreshOutline()
{
    repaint();
    outline.clear();
    const auto contentArea = getLocalArea (&contentComponent, contentComponent.getLocalBounds().toFloat());
    // The target point is in the parent's coordinates, so the box's position is subtracted to get
    // the arrow tip in local ones. The body reaches 4.5 pixels beyond the content, leaving the
    // rest of the border for the arrow.
    outline.addBubble (contentArea.expanded (4.5f), getLocalBounds().toFloat(), targetPoint - getPosition().toFloat(),
                       getLookAndFeel().getCallOutBoxCornerSize (*this), arrowSize * 0.7f);
}

void SxCallOutBox::resized()
{
    contentComponent.setTopLeftPosition (border, border);
    refreshOutline();
}

void SxCallOutBox::moved()
{
    refreshOutline();
}

void SxCallOutBox::childBoundsChanged (juce::Component*)
{
    // Follows content that changes size. resized() moves the content and so leads back here, but
    // the placement depends only on the content's size, so the second pass sets the same bounds
    // and the recursion ends.
    refreshPosition();
}

bool SxCallOutBox::hitTest (int x, int y)
{
    // Presses on the margin outside the drawn shape don't count as hits on the box.
    return outline.contains ((float) x, (float) y);
}

void SxCallOutBox::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (58, 58, 58).withAlpha (backgroundAlpha));
    g.fillPath (outline);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

bool SxCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        closeComponent();
        return true;
    }
    return false;
}

bool SxCallOutBox::canModalEventBeSentToComponent (const juce::Component* target)
{
    // Without the null test, a null target would match whenever there is no document view.
    return passDocumentClicks && target != nullptr && target == ToolkitHost::get().documentView();
}

void SxCallOutBox::closeComponent()
{
    // Has to precede setVisible, which triggers componentVisibilityChanged and would otherwise
    // enter this method again.
    dismissed = true;
    auto& host = ToolkitHost::get();
    // While quitting, the box is neither hidden nor reported; closeListener stays set.
    if (host.isQuitting())
        return;

    host.endModalPanel (this);
    setVisible (false);

    // The listener is detached before the call, so a nested or later close can't notify it again.
    // No member is touched after the call.
    auto* listener = closeListener;
    closeListener = nullptr;
    if (listener != nullptr)
        listener->controlChanged (this);
}

void SxCallOutBox::componentVisibilityChanged()
{
    // isShowing() is also false when a parent is hidden, so the box closes then too.
    if (! isShowing() && ! dismissed)
        closeComponent();
}

SxHorizontalCallOutBox::SxHorizontalCallOutBox (juce::Component& content, juce::Rectangle<int> target,
                                                juce::Component* parent)
    : SxCallOutBox (content, target, parent, false)
{
    // The base placed it by its own sides before this class existed.
    refreshPosition();
}

std::vector<CallOutSide> SxHorizontalCallOutBox::candidateSides() const
{
    // Right comes first and therefore wins when both sides are equally near.
    return { CallOutSide::right, CallOutSide::left };
}

void SxHorizontalCallOutBox::updatePosition (const juce::Rectangle<int>& target, const juce::Rectangle<int>& available)
{
    SxCallOutBox::updatePosition (target, available);
}

void SxHorizontalCallOutBox::refreshPosition()
{
    SxCallOutBox::refreshPosition();
}
