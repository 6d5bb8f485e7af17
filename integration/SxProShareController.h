#pragma once

#include "integration/SxProShareDialogCallback.h"
#include "toolkit/core/SxComponent.h"

#include <memory>
#include <vector>

class SxColorComponent;
class SxScroller;

// One entry of the share dialog.
struct ProShareObject
{
    juce::String name { "Blank" };
    juce::Image icon;
    int identifier = 0;
};

// The share dialog: a narrow scrolling list of section titles and one button per entry,
// added by its owner. It knows nothing of the actions: a click reaches the owner as the
// entry's identifier (0-99 the shell's own, 100 and up the send-to programs), Escape as a
// close request. The owner clears, builds and fills it before every showing.
class SxProShareController : public SxComponent, public juce::Button::Listener, public juce::AsyncUpdater
{
public:
    explicit SxProShareController (SxProShareDialogCallback& owner);
    ~SxProShareController() override;

    // A heading; every title after the first keeps a 15-pixel gap to what is above.
    virtual void addSectionTitle (const juce::String& title);
    // An entry and its button (the icon null: the question-mark stand-in).
    virtual void addShareButton (const juce::String& name, const juce::Image& icon, int identifier);
    virtual void buttonClicked (juce::Button* button) override;
    // Removes the entries and the built content; nothing when the dialog was never built.
    virtual void clearDialog();
    // Creates the scroller and its content and takes the keyboard focus.
    virtual void buildDialog();
    // The "Recommended Apps" section from the recommended candidates (fed by nothing here).
    virtual void addRecommendedApps();
    // Nothing in this program gives the dialog a worker thread.
    virtual void releaseWorker() {}

    void handleAsyncUpdate() override { releaseWorker(); }
    void updateComponent() override {}
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;

    bool isBuilt() const noexcept { return built; }
    const std::vector<std::unique_ptr<ProShareObject>>& getEntries() const noexcept { return entries; }
    // The running y: where the next title or button goes.
    int getRunningY() const noexcept { return runningY; }
    // The content's height (the running y + 5); the scrolled list, null before building.
    int getContentHeight() const;
    SxColorComponent* getContent() const noexcept { return content.get(); }

    std::vector<ProShareObject> recommendedCandidates;

private:
    void addDivider (int x, int y, int width);
    void fitContent();

    SxProShareDialogCallback& owner;
    std::vector<std::unique_ptr<ProShareObject>> entries;
    std::unique_ptr<SxScroller> scroller;
    std::unique_ptr<SxColorComponent> content;
    int buttonHeight = 32, sectionSpacing = 8, leftMargin = 20, runningY = 8;
    bool built = false;
    std::vector<ProShareObject> recommendedPicks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxProShareController)
};
