#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>

// The small interfaces through which widgets report to their owners. An owner passes its
// interface pointer to the widget, which never owns it. Interfaces without a virtual
// destructor are never deleted through the interface (their destructors are protected).

class GenericImageList;
class SxColorPicker;
class SxMainTabComponent;
class SxNamingDialog;
class SxPopoverComboBox;
class SxScroller;
class SxSlideInComponent;
class SxTextEditSimpleDialog;
class SxToolkitTool;

// A bound control shows its owner's field again.
class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;
    virtual void updateComponent() {}
};

// Marks model-facing components; nothing calls it.
class SxModelInputCallback
{
public:
    virtual ~SxModelInputCallback() = default;
    virtual void modelInputReceived() {}
};

// The sender was used or finished; owners recognise it by its component name.
class SxControlChangedCallback
{
public:
    virtual void controlChanged (juce::Component* /*sender*/) {}

protected:
    ~SxControlChangedCallback() = default;
};

class SegmentControllerCallback
{
public:
    virtual void segmentChanged (int selectedIndex, juce::Component* sender) = 0;

protected:
    ~SegmentControllerCallback() = default;
};

class SxNamingDialogCallback
{
public:
    virtual void namingDialogFinished (const juce::String& enteredName, SxNamingDialog* dialog) = 0;

protected:
    ~SxNamingDialogCallback() = default;
};

class SxPopoverComboBoxCallback
{
public:
    virtual void popoverItemSelected (SxPopoverComboBox* sender, int itemIndex) = 0;
    // The box closed without a choice.
    virtual void popoverClosed (SxPopoverComboBox* /*sender*/) {}

protected:
    ~SxPopoverComboBoxCallback() = default;
};

class SxScrollerCallback
{
public:
    virtual void scrollerMoved (SxScroller* sender, const juce::Rectangle<int>& visibleArea) = 0;

protected:
    ~SxScrollerCallback() = default;
};

// colour is a packed colour (alpha in bits 0-7, then red, green, blue).
class SxColorPickerCallback
{
public:
    virtual void colourPicked (SxColorPicker* sender, uint32_t colour) = 0;

protected:
    ~SxColorPickerCallback() = default;
};

class SxTextEditSimpleDialogCallback
{
public:
    virtual void textEditFinished (const juce::String& text, SxTextEditSimpleDialog* dialog) = 0;

protected:
    ~SxTextEditSimpleDialogCallback() = default;
};

class SxToolCallback
{
public:
    // Kept for implementers; tools never call it.
    virtual void toolStateChanged() {}
    virtual void toolSelected (SxToolkitTool* tool, bool selected) = 0;

protected:
    ~SxToolCallback() = default;
};

class SxMainTabControllerCallback
{
public:
    virtual ~SxMainTabControllerCallback() = default;
    virtual void tabPageSelected (juce::Component* page) = 0;
};

class SxMainTabComponentCallback
{
public:
    virtual ~SxMainTabComponentCallback() = default;
    // The page has become the shown page.
    virtual void mainTabComponentChanged (SxMainTabComponent* page) = 0;
};

class SxComboBoxCallback
{
public:
    virtual ~SxComboBoxCallback() = default;
    virtual void comboBoxChanged (juce::ComboBox* comboBox) = 0;
};

class SxSlideInComponentCallback
{
public:
    virtual ~SxSlideInComponentCallback() = default;
    // The panel's close button was used.
    virtual void slideInClosed (SxSlideInComponent* panel) = 0;
    // The panel was dismissed by a close request.
    virtual void slideInDismissed (SxSlideInComponent* /*panel*/) {}
};

// An entry of an image list was chosen (index into the list's entries).
class GenericImageListCallback
{
public:
    virtual ~GenericImageListCallback() = default;
    virtual void imageListItemChosen (GenericImageList* list, int index) = 0;
};
