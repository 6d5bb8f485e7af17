/*
 * Shows a colour as a pressable chip and runs the selector that edits it. A press reaches
 * buttonClicked, and openSelector puts the kept selector into a call-out box, or into a titled
 * panel that floats in such a box or fills a narrow application. Selector changes and eyedropper
 * picks end in changeListenerCallback, which stores the colour, repaints and tells the callback.
 * Closing runs through donePressed or controlChanged; both remove the eyedropper and let
 * releaseOpenedParts clear the pointers that block a second opening.
 */
#include "toolkit/widgets/SxColorPicker.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/lookandfeel/SxSliderLookAndFeel.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxColorSelector.h"
#include "toolkit/widgets/SxPanelComponent.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
constexpr int selectorFlags = juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                              | juce::ColourSelector::showColourspace;

std::unique_ptr<SxColorSelector> makeSelector (int flags)
{
    auto selector = std::make_unique<SxColorSelector> (flags, 4, 7);
    selector->setLookAndFeel (getSliderLookAndFeel());
    return selector;
}

// The panel's "Done" button owns its caption.
struct DoneButton : juce::ImageButton
{
    ~DoneButton() override { deleteAllChildren(); }
};
}

SxColorPicker::SxColorPicker (const juce::String& name, juce::Colour c, juce::Colour frame, int, bool panelMode)
    : juce::Button ({}), frameColour (frame), dialogMode (panelMode), colour (c), selector (makeSelector (selectorFlags))
{
    setName (name);
    addListener (this);
}

SxColorPicker::~SxColorPicker()
{
    // The document may still point at the eyedropper member, and the box at this object as its
    // listener; both links are cut before the members go.
    installEyedropper (false);
    if (callOutBox != nullptr)
    {
        callOutBox->closeListener = nullptr;
        if (callOutBox->isCurrentlyModal (false))
            ToolkitHost::get().endModalPanel (callOutBox);
    }
    releaseOpenedParts (true);
    selector->removeChangeListener (this);
}

uint32_t SxColorPicker::reportedColour() const
{
    return packColour (showAlpha ? colour.getAlpha() : 255, colour.getRed(), colour.getGreen(), colour.getBlue());
}

void SxColorPicker::setPackedColour (uint32_t packedColour)
{
    const auto c = juceColourFromPacked (packedColour);
    // No notification here, or changeListenerCallback would report a colour that the caller itself
    // has just set.
    selector->setCurrentColour (c, juce::dontSendNotification);
    colour = c;
    repaint();
}

void SxColorPicker::setAlphaEditable (bool editable)
{
    showAlpha = editable;
    const int flags = editable ? (selectorFlags | juce::ColourSelector::showAlphaChannel) : selectorFlags;
    if (flags == selector->getFlags())
        return;

    // JUCE fixes a selector's sections when it is made: build it again in the same place.
    auto replacement = makeSelector (flags);
    replacement->setCurrentColour (colour, juce::dontSendNotification);
    replacement->setBounds (selector->getBounds());
    replacement->setComponentID (selector->getComponentID());
    auto* parent = selector->getParentComponent();
    selector->removeChangeListener (this);
    if (parent != nullptr)
    {
        // The index is read before the old selector leaves, so the new one takes the same place in
        // the parent's stacking order.
        const int index = parent->getIndexOfChildComponent (selector.get());
        parent->removeChildComponent (selector.get());
        parent->addAndMakeVisible (replacement.get(), index);
    }
    selector = std::move (replacement);
    selector->addChangeListener (this);
}

void SxColorPicker::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    if (! showAlpha || colour.getAlpha() != 0)
    {
        g.fillAll (showAlpha ? colour : colour.withAlpha ((juce::uint8) 255));
    }
    else
    {
        // A fully transparent colour shows as a checkerboard.
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        // Squares of 2 by 2 start at -1, so the first row and column show one pixel, which the
        // frame then covers. A square is black when its column and row numbers add up to an odd
        // number: x = 1, y = -1 gives 1 + 0, black; x = 1, y = 1 gives 1 + 1, white.
        for (int y = -1; y < h; y += 2)
            for (int x = -1; x < w; x += 2)
                if ((((x + 1) / 2) + ((y + 1) / 2)) % 2 == 1)
                    g.fillRect (x, y, 2, 2);
    }

    if (isButtonDown)
        g.fillAll (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
    else if (isMouseOver)
        g.fillAll (juce::Colours::white.withAlpha (0.35f));

    g.setColour (juce::Colours::black);
    // A black frame is a single line; another colour is drawn at the edge with a black line just
    // inside it, which parts it from the fill.
    if (frameColour == juce::Colours::black)
    {
        g.drawRect (0, 0, w, h, 1);
        return;
    }
    g.drawRect (1, 1, w - 2, h - 2, 1);
    g.setColour (frameColour);
    g.drawRect (0, 0, w, h, 1);
}

void SxColorPicker::installEyedropper (bool install)
{
    auto* document = ToolkitHost::get().toolkitDocument();
    if (document == nullptr)
        return;
    // Only this chip's own intercept is taken out, so closing one chip can't cut off an intercept
    // that someone else has set in the meantime.
    if (install)
        document->setMouseInterceptCallback (&eyedropper);
    else if (document->getMouseInterceptCallback() == &eyedropper)
        document->setMouseInterceptCallback (nullptr);
}

void SxColorPicker::buttonClicked (juce::Button* button)
{
    // An open box or panel leaves callOutBox or doneButton set, so pressing the chip again does
    // nothing until releaseOpenedParts has cleared them.
    if (button != nullptr && button == doneButton)
        donePressed();
    else if (button == this && doneButton == nullptr && callOutBox == nullptr)
        openSelector();
}

void SxColorPicker::openSelector()
{
    auto& host = ToolkitHost::get();
    // Adding the same listener again has no effect in JUCE, so repeated openings still give one
    // report per change.
    selector->addChangeListener (this);

    auto* window = host.mainWindow();
    if (window == nullptr)
        window = getTopLevelComponent();
    auto* application = host.applicationComponent();
    if (application == nullptr)
        application = window;
    const auto chipIn = [this] (juce::Component* c) { return c->getLocalArea (getParentComponent(), getBounds()); };

    if (! dialogMode)
    {
        selector->setPositioner (nullptr); // a panel opening may have left its expression
        selector->setBounds (0, 0, 300, 300);
        callOutBox = new SxCallOutBox (*selector, chipIn (window), window, false);
        callOutBox->backgroundAlpha = 1.0f;
        callOutBox->dismissed = false;
        callOutBox->passDocumentClicks = true;
        callOutBox->closeListener = this;
        installEyedropper (true);
        host.beginModalPanel (callOutBox, false);
        return;
    }

    // Above 320 pixels of width the panel floats in a call-out; otherwise it covers the
    // application. At 1024 by 768 it is 320 by 405, at 320 by 568 it takes all 320 by 568.
    const int appWidth = application->getWidth(), appHeight = application->getHeight();
    panelInCallOut = appWidth > 320;
    dialogPanel = new SxDialogPanelComponent();
    if (! panelInCallOut)
        application->addAndMakeVisible (dialogPanel);
    dialogPanel->setBounds (0, 0, juce::jmin (appWidth, 320), appWidth <= 320 ? appHeight : 405);
    dialogPanel->setTitle ("Select Color");
    dialogPanel->createPanelFrame();
    dialogPanel->addAndMakeVisible (selector.get());
    // The right and bottom edges count from the selector's own left and top. In a 320 by 405 panel
    // it gets 290 by 320 and ends 40 above the bottom; without the box 55 more stay free for the
    // Done button.
    setBoundsExpression (*selector, panelInCallOut ? "15, 45, left + parent.width - 30, top + parent.height - 85"
                                                   : "15, 45, left + parent.width - 30, top + parent.height - 140");

    const auto normal = getToolkitPicture (ToolkitPicture::doneButtonBlue);
    const auto pressed = getToolkitPicture (ToolkitPicture::doneButtonLightBlue);
    doneButton = new DoneButton();
    doneButton->setName ("sxAlertDoneButton");
    // The pictures are shown at half their pixel size. The size is set before the bounds
    // expression, which reads the button's own width to centre it.
    doneButton->setSize (normal.getWidth() / 2, normal.getHeight() / 2);
    doneButton->setImages (false, true, true, normal, 0.9f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    dialogPanel->addAndMakeVisible (doneButton);
    const int halfW = normal.getWidth() / 2, halfH = normal.getHeight() / 2;
    setBoundsExpression (*doneButton, "(parent.width / 2) - (width / 2), parent.height - " + juce::String (halfH)
                                          + " - 36, left + " + juce::String (halfW) + ", top + " + juce::String (halfH));
    doneButton->addListener (this);

    auto* doneLabel = new juce::Label ("doneLabel", "Done");
    doneLabel->setFont (juce::Font (12.0f, juce::Font::plain));
    doneLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    doneLabel->setSize (190, 23);
    doneButton->addAndMakeVisible (doneLabel);
    doneLabel->setCentreRelative (0.5f, 0.47f);
    doneLabel->setJustificationType (juce::Justification::centred);
    // Without this the caption would take the clicks meant for the button under it.
    doneLabel->setInterceptsMouseClicks (false, false);

    if (panelInCallOut)
    {
        // In the call-out the button is only hidden, not left out: its pointer still marks the
        // panel as open.
        doneLabel->setVisible (false);
        doneButton->setVisible (false);
        callOutBox = new SxCallOutBox (*dialogPanel, chipIn (application), application, false);
        callOutBox->backgroundAlpha = 1.0f;
        callOutBox->dismissed = false;
        callOutBox->passDocumentClicks = false;
        callOutBox->closeListener = this;
        host.beginModalPanel (callOutBox, false);
        return;
    }

    // Without a box around it the panel is closed by Done or by Escape, which reaches keyPressed
    // only while the panel or a child of it has the focus.
    dialogPanel->addKeyListener (this);
    dialogPanel->setWantsKeyboardFocus (true);
    dialogPanel->grabKeyboardFocus();
}

void SxColorPicker::releaseOpenedParts (bool now)
{
    // The selector is ours and stays for the next opening.
    if (auto* parent = selector->getParentComponent())
        parent->removeChildComponent (selector.get());

    // The SafePointers turn null if a part is deleted before the release runs, or if deleting the
    // box takes the panel with it; deleting null does nothing. The members are cleared at once, so
    // the chip can open again even while the old parts wait.
    juce::Component::SafePointer<juce::Component> box (callOutBox), panel (dialogPanel);
    callOutBox = nullptr;
    dialogPanel = nullptr;
    doneButton = nullptr;

    auto release = [box, panel]
    {
        delete box.getComponent();
        delete panel.getComponent();
    };
    if (now)
        release();
    else
        juce::MessageManager::callAsync (release);
}

void SxColorPicker::donePressed()
{
    installEyedropper (false);
    if (panelInCallOut && callOutBox != nullptr)
    {
        // Cut first, so that ending the modal state can't lead back through controlChanged and
        // release the parts a second time.
        callOutBox->closeListener = nullptr;
        ToolkitHost::get().endModalPanel (callOutBox);
    }
    releaseOpenedParts (false);
    if (callback != nullptr)
        callback->colourPicked (this, reportedColour());
}

bool SxColorPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Escape counts as Done and not as cancel: the colour stays and is reported.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown()
        && doneButton != nullptr)
    {
        donePressed();
        return true;
    }
    return false;
}

void SxColorPicker::controlChanged (juce::Component* sender)
{
    if (sender == nullptr || sender != callOutBox)
        return;
    installEyedropper (false);
    // Called from inside the box's own closing: it is freed afterwards.
    releaseOpenedParts (false);
}

void SxColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    colour = selector->getCurrentColour();
    repaint();
    if (callback != nullptr)
        callback->colourPicked (this, reportedColour());
}

void SxColorPicker::eyedropperMouseUp (const juce::MouseEvent& e)
{
    auto& host = ToolkitHost::get();
    auto* document = host.toolkitDocument();
    if (document == nullptr || callOutBox == nullptr)
        return;

    const auto point = document->viewToDocument (e.position.x, e.position.y);
    const auto* image = host.renderedImage();
    // The far edges are exclusive: an 800-wide picture accepts 0 up to but not including 800. A
    // click beside the picture, or with none rendered, closes the box.
    if (image == nullptr || point.x < 0.0f || point.y < 0.0f || point.x >= (float) image->width
        || point.y >= (float) image->height)
    {
        callOutBox->closeComponent();
        return;
    }

    const auto picked = document->getPixelColourAt (e.position);
    // A fully transparent pixel picks nothing and leaves the box open. Otherwise the notification
    // takes the pick through changeListenerCallback, just like a slider move.
    if (packedAlpha (picked) != 0)
        selector->setCurrentColour (juceColourFromPacked (picked), juce::sendNotification);
}
