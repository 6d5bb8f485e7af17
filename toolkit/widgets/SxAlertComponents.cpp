/*
 * Shows messages over the application: a fading confirmation and two sheets that drop in from
 * above the window. Each constructor attaches the component first, because its bounds expressions
 * refer to the parent, then builds the children and starts the motion. From there one-shot timers,
 * timed to match the animations, carry it through its stages, and some paths end with the object
 * deleting itself. A sheet accepts one button press, and its callback learns the choice from the
 * pointer it receives.
 */
#include "toolkit/widgets/SxAlertComponents.h"
#include "content/BinaryData.h"
#include "platform/SystemLog.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxPanelComponent.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
const juce::Colour captionColour (250, 250, 250);

juce::Image applicationIcon()
{
    return juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize);
}

// Adds the sheet to the application component. Without one (nothing to show it in) the
// sheet logs its texts and deletes itself once the caller is done with it.
bool attachToApplication (juce::Component& sheet, const juce::String& title, const juce::String& message)
{
    if (auto* application = ToolkitHost::get().applicationComponent())
    {
        application->addAndMakeVisible (sheet);
        return true;
    }
    platform::writeToSystemLog ("Alert without a window: " + title + ": " + message);
    // The sheet's constructor is still running here, so deletion waits for the message loop. The
    // SafePointer turns null if the sheet is deleted earlier, and deleting null does nothing.
    juce::Component::SafePointer<juce::Component> pending (&sheet);
    juce::MessageManager::callAsync ([pending] { delete pending.getComponent(); });
    return false;
}

// The caption sits on the button, but the sheet keeps it: a component does not delete its
// children, so it would outlive the button.
juce::Label* addCaption (juce::OwnedArray<juce::Label>& captions, juce::Component& button, const juce::String& name,
                         const juce::String& text)
{
    auto* caption = captions.add (new juce::Label (name, text));
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, captionColour);
    button.addAndMakeVisible (caption);
    caption->setSize (190, 23);
    // Needs the button's size, which makeSheetButton has set: 31 * 0.45 rounds to 14, just above
    // the button's middle.
    caption->setCentreRelative (0.5f, 0.45f);
    caption->setJustificationType (juce::Justification::centred);
    // Lets clicks through to the button, which the caption would otherwise cover.
    caption->setInterceptsMouseClicks (false, false);
    return caption;
}

juce::ImageButton* makeSheetButton (juce::Component& sheet, juce::Button::Listener& listener, const juce::String& name,
                                    ToolkitPicture normal)
{
    auto* button = new juce::ImageButton (name);
    const auto face = getToolkitPicture (normal), pressed = getToolkitPicture (ToolkitPicture::doneButtonLightBlue);
    // Normal and hover share one face at 0.9 and 1.0 opacity, so the button brightens under the
    // mouse. The first argument stops the button taking the picture's size; the picture is scaled
    // to the button instead.
    button->setImages (false, true, true, face, 0.9f, juce::Colours::transparentBlack, face, 1.0f,
                       juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack);
    sheet.addAndMakeVisible (button);
    button->setSize (97, 31);
    button->addListener (&listener);
    return button;
}

juce::Label* addSheetLabel (juce::Component& sheet, const juce::String& text, juce::Justification justification,
                            const juce::String& bounds)
{
    auto* label = new juce::Label ("SxAlertLabel", text);
    label->setColour (juce::Label::textColourId, captionColour);
    sheet.addAndMakeVisible (label);
    label->setSize (190, 23);
    label->setJustificationType (justification);
    setBoundsExpression (*label, bounds);
    return label;
}

// The sheet's background, icon and title, shared by both sheets.
void buildSheet (SxComponent& sheet, const juce::String& title, juce::Justification titleJustification,
                 const juce::String& titleBounds, const juce::String& iconBounds)
{
    auto* background = new SxDialogPanelComponent();
    sheet.addAndMakeVisible (background);
    background->setBounds ("0, 0, left + parent.width, top + parent.height");
    background->createPanelFrame();

    auto* icon = new SxImageComponent ({});
    icon->setImage (applicationIcon(), juce::RectanglePlacement::stretchToFit);
    sheet.addAndMakeVisible (icon);
    // The values are left, top, right and bottom edges, so this default is 130 x 130 pixels. An
    // empty iconBounds keeps it.
    setBoundsExpression (*icon, "40, 40, 170, 170");
    if (iconBounds.isNotEmpty())
        setBoundsExpression (*icon, iconBounds);

    addSheetLabel (sheet, title, titleJustification, titleBounds);
}

// Drops the sheet from above the window to 25 pixels above its top edge, and makes it modal.
void dropIn (SxComponent& sheet, EaseComponentAnimator& animator, juce::MultiTimer& timers)
{
    // A positioner left in place could put the sheet back on its bounds expression while the
    // animator moves it.
    sheet.setPositioner (nullptr);
    const auto b = sheet.getBounds();
    // From the start position this gives -201 + 200 - 24 = -25, the same top edge as
    // shownSheetBounds, so the later switch to that expression causes no jump.
    animator.animateComponent (&sheet, b.withY (b.getY() + b.getHeight() - 24), 300, false, 10, 1.0f, 0.5, 0.5);
    // Timer 1 is droppedTimerId in both sheets and must stay so; it fires as the 300 ms drop ends.
    timers.startTimer (1, 300);
    ToolkitHost::get().beginModalPanel (&sheet, true);
}

void slideOut (SxComponent& sheet, EaseComponentAnimator& animator)
{
    sheet.setPositioner (nullptr);
    const auto b = sheet.getBounds();
    // From a top edge of -25 the sheet goes to -25 - 200 - 47 = -272, which leaves its bottom edge
    // at -72, out of sight.
    animator.animateComponent (&sheet, b.withY (b.getY() - b.getHeight() - 47), 300, false, 9, 1.0f, 0.5, 0.5);
}

// The sheet starts with its bottom edge at -1, just out of view, and rests with its top 25 pixels
// hidden, so content placed at y = 35 appears 10 pixels below the window's top.
const char* const sheetBounds = "(parent.width / 2) - (width / 2), -201, left + 600, top + 200";
const char* const shownSheetBounds = "(parent.width / 2) - (width / 2), -25, left + 600, top + 200";
}

// ---- SxAlertFadeMessage ----

SxAlertFadeMessage::SxAlertFadeMessage (const juce::String& name, const juce::String& text, int fadeDurationMs,
                                        juce::Component* host)
    : SxComponent ({}), fadeDuration (fadeDurationMs)
{
    setName (name);
    if (host == nullptr)
        host = ToolkitHost::get().applicationComponent();
    if (host != nullptr)
    {
        host->addAndMakeVisible (this);
        toFront (false);
    }
    else
    {
        attachToApplication (*this, name, text);
    }
    setBounds ("0, 0, left + parent.width, top + parent.height");
    // Invisible until the first timer starts the fade-in.
    setAlpha (0.0f);

    auto* panel = new SxImageComponent ({});
    const auto picture = getToolkitPicture (ToolkitPicture::fadeMessagePanel);
    panel->setImage (picture, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (panel);
    panel->setSize (picture.getWidth() / 2, picture.getHeight() / 2);
    // Uses the bounds set above, so it must follow them. In a host 1000 pixels high the panel's
    // centre lands at y = 450.
    panel->setCentrePosition (juce::roundToInt (getWidth() * 0.5f), juce::roundToInt (getHeight() * 0.45f));

    // On the panel, but kept here: the panel does not delete its children.
    messageLabel = std::make_unique<juce::Label> ("SxAlertFadeMessageLabel", text);
    auto* label = messageLabel.get();
    label->setFont (juce::Font (26.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, captionColour);
    panel->addAndMakeVisible (label);
    label->setSize (190, 40);
    label->setCentrePosition (panel->getWidth() / 2, panel->getHeight() / 2);
    label->setJustificationType (juce::Justification::centred);

    startTimer (fadeInTimerId, 1);
}

// Timers and animations stop before the children go, so neither acts on a component being torn
// down. The panel is deleted here, and messageLabel frees the label afterwards.
SxAlertFadeMessage::~SxAlertFadeMessage()
{
    stopTimer (fadeInTimerId);
    stopTimer (fadeOutTimerId);
    stopTimer (deleteTimerId);
    animator.cancelAllAnimations (false);
    deleteAllChildren();
}

void SxAlertFadeMessage::timerCallback (int timerId)
{
    // A MultiTimer repeats until stopped, so stopping it first makes each stage run once.
    stopTimer (timerId);
    switch (timerId)
    {
        case fadeInTimerId:
            animator.fadeIn (this, fadeDuration);
            // The wait covers the fade-in plus 1.5 s at full strength. With a fadeDuration of 400
            // the fade-out starts 1900 ms after the fade-in, and deletion follows 400 ms later.
            startTimer (fadeOutTimerId, fadeDuration + 1500);
            break;
        case fadeOutTimerId:
            animator.fadeOut (this, fadeDuration);
            startTimer (deleteTimerId, fadeDuration);
            break;
        case deleteTimerId:
            deleteAllChildren();
            // No member may be used after this.
            delete this;
            break;
        default:
            break;
    }
}

void SxAlertFadeMessage::mouseDown (const juce::MouseEvent&)
{
    stopTimer (fadeInTimerId);
    stopTimer (fadeOutTimerId);
    stopTimer (deleteTimerId);
    deleteAllChildren();
    delete this;
}

// ---- SxAlertPaintComponent ----

void SxAlertPaintComponent::layOutText (juce::GlyphArrangement& glyphs) const
{
    // The minimum scale of 1.0 keeps the letters from being squeezed sideways to fit.
    glyphs.addFittedText (juce::Font (17.0f, juce::Font::plain), text, 0.0f, 0.0f, (float) getWidth(),
                          (float) getHeight(), juce::Justification::left, 8, 1.0f);
}

void SxAlertPaintComponent::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (17.0f, juce::Font::plain));
    g.setOpacity (1.0f);
    g.setColour (captionColour);
    juce::GlyphArrangement glyphs;
    layOutText (glyphs);
    glyphs.draw (g);
}

// ---- SxAlertComponent ----

SxAlertComponent::SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                                    SxControlChangedCallback* reportTo)
    : SxComponent ({}), callback (reportTo)
{
    setName (name);
    // False means there is no application component. The sheet is then still built, but neither
    // animated nor made modal, as its deletion is already scheduled.
    const bool shown = attachToApplication (*this, title, message);
    setBounds (sheetBounds);

    buildSheet (*this, title, juce::Justification::centred, "(parent.width / 2) - (190 / 2), 35, left + 190, top + 23",
                "20, 55, left + 120, top + 120");

    auto* messageArea = new SxAlertPaintComponent();
    addAndMakeVisible (messageArea);
    messageArea->text = message;
    // On the 600-pixel sheet this spans x 150 to 585 and y 55 to 145, clear of the icon, which
    // ends at 140, and of the button, which starts at 200 - 31 - 20 = 149.
    messageArea->setBounds ("150, 55, left + parent.width - 150 - 15, top + 90");

    auto* done = makeSheetButton (*this, *this, "sxAlertDoneButton", ToolkitPicture::doneButtonBlue);
    setBoundsExpression (*done, "(parent.width / 2) - (97 / 2), parent.height - 31 - 20, left + 97, top + 31");
    addCaption (captions, *done, "doneLabel", "OK");

    if (shown)
        dropIn (*this, animator, *this);
}

SxAlertComponent::~SxAlertComponent()
{
    for (int id : { (int) droppedTimerId, (int) reportTimerId, (int) deleteTimerId })
        stopTimer (id);
    animator.cancelAllAnimations (false);
    deleteAllChildren();
}

void SxAlertComponent::buttonClicked (juce::Button*)
{
    // One close only: presses while the sheet moves or after "OK" are ignored.
    if (closing || animator.isAnimating (this))
        return;
    closing = true;
    slideOut (*this, animator);
    // The report waits for the 300 ms slide, and deletion comes 300 ms after that, so the sheet
    // still exists when the callback receives it.
    startTimer (reportTimerId, 300);
    startTimer (deleteTimerId, 600);
}

void SxAlertComponent::timerCallback (int timerId)
{
    stopTimer (timerId);
    switch (timerId)
    {
        case droppedTimerId:
            // Stays centred when the window is resized.
            setBounds (shownSheetBounds);
            break;
        case reportTimerId:
            // Modality ends first, so the callback does not run under this sheet's modal state.
            ToolkitHost::get().endModalPanel (this);
            if (callback != nullptr)
                callback->controlChanged (this);
            break;
        case deleteTimerId:
            deleteAllChildren();
            delete this;
            break;
        default:
            break;
    }
}

// ---- SxPluginAlertComponent ----

SxPluginAlertComponent::SxPluginAlertComponent (const juce::String& name, const juce::String& title,
                                                const juce::String& message, SxControlChangedCallback* reportTo)
    : SxComponent ({}), callback (reportTo)
{
    setName (name);
    const bool shown = attachToApplication (*this, title, message);
    setBounds (sheetBounds);

    buildSheet (*this, title, juce::Justification::centredLeft, "220, 35, left + 190, top + 23", {});
    auto* messageLabel = addSheetLabel (*this, message, juce::Justification::centredLeft, "220, 55, 600, top + 70");

    // The row starts 10 pixels below the message: 55 + 70 + 10 = 135. Cancel begins at x 194, Quit
    // at 600 - 194 - 40 = 366 and Apply at 600 - 97 - 30 = 473.
    const juce::String row (messageLabel->getBottom() + 10);
    const juce::String buttonWidth (97), buttonHeight (31), pictureWidth (194);
    applyButton = makeSheetButton (*this, *this, "pluginQuitAlertApplyButton", ToolkitPicture::doneButtonBlue);
    setBoundsExpression (*applyButton, "parent.width - " + buttonWidth + " - 30, " + row + ", left + " + buttonWidth
                                           + ", top + " + buttonHeight);
    quitButton = makeSheetButton (*this, *this, "pluginQuitAlertQuitButton", ToolkitPicture::doneButtonDark);
    setBoundsExpression (*quitButton, "parent.width - " + pictureWidth + " - 40, " + row + ", left + " + buttonWidth
                                          + ", top + " + buttonHeight);
    cancelButton = makeSheetButton (*this, *this, "pluginQuitAlertCancelButton", ToolkitPicture::doneButtonDark);
    setBoundsExpression (*cancelButton, "0 + " + pictureWidth + ", " + row + ", left + " + buttonWidth + ", top + "
                                            + buttonHeight);

    addCaption (captions, *applyButton, "doneLabel", "Apply");
    addCaption (captions, *quitButton, "quitLabel", "Quit");
    addCaption (captions, *cancelButton, "cancelLabel", "Cancel");

    if (shown)
        dropIn (*this, animator, *this);
}

SxPluginAlertComponent::~SxPluginAlertComponent()
{
    for (int id : { (int) droppedTimerId, (int) reportTimerId, (int) deleteTimerId, (int) quitTimerId })
        stopTimer (id);
    animator.cancelAllAnimations (false);
    deleteAllChildren();
}

void SxPluginAlertComponent::buttonClicked (juce::Button* button)
{
    if (closing || animator.isAnimating (this))
        return;
    closing = true;
    slideOut (*this, animator);
    // Modality ends at the press here, not after the slide as in SxAlertComponent, so it is over
    // before any choice is reported.
    ToolkitHost::get().endModalPanel (this);

    if (button == applyButton)
    {
        // Runs while the sheet is still sliding. This branch starts no timer, so the sheet does
        // not delete itself.
        if (callback != nullptr)
            callback->controlChanged (applyButton);
    }
    else if (button == cancelButton)
    {
        startTimer (reportTimerId, 300);
        startTimer (deleteTimerId, 600);
    }
    else if (button == quitButton)
    {
        startTimer (quitTimerId, 300);
    }
}

void SxPluginAlertComponent::timerCallback (int timerId)
{
    stopTimer (timerId);
    switch (timerId)
    {
        case droppedTimerId:
            // Gives the sheet an expression again, in place of the positioner dropIn removed.
            setBounds (shownSheetBounds);
            break;
        case reportTimerId:
            if (callback != nullptr)
                callback->controlChanged (this);
            break;
        case deleteTimerId:
            deleteAllChildren();
            delete this;
            break;
        case quitTimerId:
            // The pointer tells the owner which choice was made: quitButton here, applyButton from
            // buttonClicked, the sheet itself for Cancel. No member is used after the call.
            if (callback != nullptr)
                callback->controlChanged (quitButton);
            break;
        default:
            break;
    }
}
