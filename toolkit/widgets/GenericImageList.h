#pragma once

#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponent.h"

class GenericImageList;
class SxCheckbox;
class SxScroller;

// A plain component that deletes its children when destroyed: the chooser's scrolled grid.
class SxDeleteChildrenComponent : public juce::Component
{
public:
    explicit SxDeleteChildrenComponent (const juce::String& name) { setName (name); }
    ~SxDeleteChildrenComponent() override { deleteAllChildren(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxDeleteChildrenComponent)
};

// The slide-in panel of a chooser: it deletes its children, and a click outside it while
// it is modal closes the chooser's panel.
class ImageListModalContainer : public juce::Component
{
public:
    ImageListModalContainer (const juce::String& name, GenericImageList& owner);
    ~ImageListModalContainer() override { deleteAllChildren(); }

    void inputAttemptWhenModal() override;

private:
    GenericImageList& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageListModalContainer)
};

// The picture chooser of the layers' pages: a small button showing the current choice;
// a click slides a panel of numbered thumbnails in from the window's right edge, and
// choosing one updates the button, slides the panel out (unless the user turned auto-close
// off) and tells the callback, asynchronously. The items are one group of the resource
// archive, or one table of an image store (foundation/data/ImageStore.h).
//
// Set-up, in this order: callback, setSource, bounds (50 by 50), setColumns and the flags,
// title, refreshPanel, selectItemByName, setChooserTooltip. Message thread only.
class GenericImageList : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public juce::ChangeListener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public juce::KeyListener
{
public:
    enum TimerIds
    {
        slideInDoneTimerId = 100,
        slideOutDoneTimerId = 101,
        notifyTimerId = 102,
        endModalTimerId = 103
    };

    // The full-window, call-out and cancel-target variants are not built (no chooser uses
    // them); the flags are kept for the callers' sake.
    GenericImageList (bool fullWindow, bool useCallOut, const juce::String& panelBounds, bool cancelNotifies);
    // Ends the panel's modal state and deletes the panel, even while it is open.
    ~GenericImageList() override;

    virtual bool isPanelOpen() const noexcept { return panelOpen; }
    // As a click on the chooser button.
    virtual void togglePanel();
    // Builds the panel (the chooser button with it on first use) when there is none.
    virtual void refreshPanel();
    // Drops the items' cached pictures, destroys the panel, reads the items again and
    // rebuilds.
    virtual void reloadSource();
    // With an empty databaseName the items are the archive group's entries (file names
    // without folder and extension) in stored order; otherwise the store table's keys.
    virtual void setSource (const juce::String& sourceName, const juce::String& databaseName);
    // Columns of the grid (0 means 1); rebuilds the panel when one is built.
    virtual void setColumns (int count);
    // The auto-close check box changed: its state goes to the "shouldCloseImageList" setting.
    virtual void saveAutoCloseSetting (juce::Component* sender);
    void controlChanged (juce::Component* sender) override { saveAutoCloseSetting (sender); }
    // Escape while the panel has the focus closes it.
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    // Clicks of the chooser, the items and the close button, by name.
    virtual void handlePanelMessage (juce::Button* button);
    void buttonClicked (juce::Button* button) override { handlePanelMessage (button); }
    // Selects item index (the frame moves to its button, the chooser shows its picture and
    // the view position to open at is recomputed). An index outside the items selects
    // nothing and shows the placeholder.
    virtual void selectItem (int index);
    // The last item whose name equals, ignoring case, name's file name without extension
    // (archive) or name itself (store); none gives item 0 for the archive and nothing for a
    // store.
    virtual void selectItemByName (const juce::String& name);
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    // Tells the callback of the selected index.
    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;
    // Slides the panel out, unless it is sliding.
    virtual void closePanel();
    // The picture of item index, from the list's cache or loaded (and cached); null when it
    // cannot be loaded.
    virtual juce::Image getImage (int index);
    // Builds the panel and its grid when neither exists; skipItems leaves the grid empty.
    virtual void openContentPanel (bool skipItems);
    // Deletes the panel (or, without ownsPanel, the scroller) and forgets the item buttons.
    virtual void destroyPanel();

    // The tip of the chooser button.
    void setChooserTooltip (const juce::String& text);

    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getItemCount() const noexcept { return itemCount; }
    const juce::StringArray& getItemNames() const noexcept { return itemNames; }
    int getThumbSize() const noexcept { return thumbSize; }
    juce::Point<int> getSavedViewPosition() const noexcept { return savedViewPosition; }
    juce::Component* getPanel() const noexcept { return panel; }
    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Component* getContent() const;
    const juce::Array<juce::Button*>& getItemButtons() const noexcept { return itemButtons; }
    juce::ImageButton* getChooserButton() const noexcept { return chooserButton; }
    juce::Component* getSelectionFrame() const noexcept { return selectionFrame; }
    juce::Button* getCancelButton() const noexcept { return cancelButton; }
    SxCheckbox* getAutoCloseCheckbox() const noexcept { return autoCloseCheckbox; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

    // Told of every choice. Not owned.
    GenericImageListCallback* callback = nullptr;

    // The grid's pictures are 100 pixels until the first build works them out.
    void setThumbnailCellSize (int pixels) { thumbSize = pixels; }
    void setPanelTitle (const juce::String& text) { title = text; }
    // The list builds the chooser button and the slide-in panel and deletes them itself
    // (every chooser does); otherwise the grid fills the list.
    void setPanelOwned (bool owned) { ownsPanel = owned; }
    // Each item shows its number on a badge.
    void setShowNumbers (bool show) { showNumbers = show; }
    // The selected item is framed.
    void setShowSelectionFrame (bool show) { showSelectionFrame = show; }

    int getColumns() const noexcept { return columns; }
    const juce::String& getPanelTitle() const noexcept { return title; }
    bool isPanelOwned() const noexcept { return ownsPanel; }
    bool showsNumbers() const noexcept { return showNumbers; }
    bool showsSelectionFrame() const noexcept { return showSelectionFrame; }

private:
    void buildChooser();
    void buildPanelFrame();
    void buildFooter();
    void layOutItems (juce::Component& content, bool skipItems);
    void showOnChooser (const juce::Image& image);
    void openPanel();
    void chooseItem (juce::Button& button);
    void saveViewPositionFor (const juce::Component& button);
    bool isSliding() const;
    bool autoCloseSetting() const;
    juce::String cacheKey (int index) const;

    const bool fullWindow, useCallOut, cancelNotifies;
    juce::String panelBounds;
    bool showSelectionFrame = true;
    bool showNumbers = true;
    bool ownsPanel = false;
    bool panelOpen = false;
    juce::String title { "null" };

    juce::Array<juce::Button*> itemButtons;
    ImageListModalContainer* panel = nullptr;
    SxScroller* scroller = nullptr;

    juce::String sourceName, databaseName;
    juce::StringArray itemNames;
    int itemCount = 0;
    int selectedIndex = 0;
    int thumbSize = 100;
    int columns = 0;

    juce::Button* cancelButton = nullptr;
    juce::Component* selectionFrame = nullptr;
    juce::ImageButton* chooserButton = nullptr;
    SxCheckbox* autoCloseCheckbox = nullptr;
    juce::String chooserTooltip;
    juce::Point<int> savedViewPosition;
    EaseComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericImageList)
};

