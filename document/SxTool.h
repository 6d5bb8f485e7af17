#pragma once

#include "document/SxTouch.h"
#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxRect.h"
#include "toolkit/core/SxComponent.h"
#include "toolkit/core/SxToolkitModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppDocument;

// The base of every canvas editing tool: an image button in a tool row that, while it is
// the current tool, receives the document view's input and paint hooks.
//
// The view's events arrive through the tool* handlers below, not through the button's
// own mouse and key handlers: those keep working the button.
class SxTool : public juce::ImageButton,
               public juce::Button::Listener,
               public juce::MultiTimer,
               public SxToolkitTool
{
public:
    SxTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    ~SxTool() override;

    // The canvas this tool works on; not owned. Set when the tool becomes current and by
    // the view before every hook it calls.
    GenericAppDocument* document = nullptr;

    // ---- the tool strip's view ----
    juce::Component* getToolButton() override { return this; }
    juce::Component* getOptionsComponent() override { return optionsPanel.get(); }
    bool isSelected() const override { return selected; }
    void setSelected (bool on) override;
    void setToolCallback (int slot, SxToolCallback* callback) override;
    SxToolCallback* getToolCallback (int slot) const override;

    // Sets the tool's cursor on the view; called after every zoom change.
    virtual void updateMouseCursor();
    // The tool's own click: makes it current, or leaves no tool current when it is.
    virtual void toggleActive (juce::Button* clicked);
    // Refreshes every bound control of the options panel.
    virtual void refreshOptionsPanel();
    virtual void repaintDocument();
    void timerCallback (int timerId) override;

    // Drawn before the picture and after it (with the picture's view rectangle).
    virtual void paintUnderlay (juce::Graphics& g);
    virtual void paintOverlay (juce::Graphics& g, const SxRect& imageView);

    virtual bool toolKeyPressed (const juce::KeyPress& key);
    virtual bool toolKeyStateChanged (bool isKeyDown);

    // A stroke driven from code, in view pixels.
    virtual void beginStrokeAt (int x, int y);
    virtual void continueStrokeAt (int x, int y);
    virtual void endStrokeAt (int x, int y);

    // The view's pointer events, positions in view pixels. The base press, drag and
    // release run the two-finger zoom for the host types that have touch surfaces.
    virtual void toolMouseUp (const SxTouch& touch);
    virtual void toolMouseMove (const SxTouch& touch);
    virtual void toolMouseDown (const SxTouch& touch);
    virtual void toolMouseDrag (const SxTouch& touch);
    virtual void toolMouseEnter (const SxTouch& touch);
    virtual void toolMouseExit (const SxTouch& touch);

    void buttonClicked (juce::Button* clicked) override { toggleActive (clicked); }

protected:
    // Slot 0: the tool strip showing the tool; slot 1: its owner.
    SxToolCallback* callbacks[2] { nullptr, nullptr };
    std::unique_ptr<SxComponent> optionsPanel;
    juce::Image normalImage, overImage, downImage;
    // View position of the pinch's midpoint; (0, 0) while no pinch runs.
    SxPoint pinchCentre { 0.0f, 0.0f };
    float pinchDistance = 0.0f;
    bool selected = false;

    void applyButtonImages();
    // The base two-finger zoom runs only for host types 5 to 7.
    bool pinchAllowed() const;
    // The pointers down for a tool's own drag: none without a view, and none while the
    // tool is pinching, when the drag goes to the base zoom instead.
    size_t pointersForOwnDrag (const SxTouch& touch, bool pinching);
    // A release that leaves one pointer down is a pinch's first finger lifting and goes to
    // the base zoom. True only when the last pointer went up: the tool's own release.
    bool lastPointerReleased (const SxTouch& touch);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTool)
};
