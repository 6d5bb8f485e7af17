#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppDocument;
class SxTool;

// The one way a tool becomes current: the application component owns one of these and
// calls it from its ToolkitHost::setCurrentTool and its space-bar handling.
class DocumentToolSwitch
{
public:
    // Works on the view; asks the view's host for the layer stack.
    explicit DocumentToolSwitch (GenericAppDocument& document);

    // Nothing when tool is already current. Otherwise the selected layer (or, with nothing
    // selected, a stack's only effect layer) may refuse the tool; then the old tool is
    // deselected, the new one bound to the view and selected, and the view repainted.
    // Null leaves no tool current and restores the view's normal cursor. Answers whether
    // the switch happened.
    bool setCurrentTool (SxTool* tool);
    SxTool* getCurrentTool() const { return current.getComponent(); }

    // The space bar held: the pan tool becomes current and the tool current before is
    // remembered. The caller checks that the interface takes keys (enabled or a modal
    // editing mode, a picture shown, nothing modal, no text editor focused) and consumes
    // the key. Repeats while held change nothing; nothing happens when the pan tool is
    // already selected.
    void spaceBarPressed (SxTool* panTool);
    // The space bar released: the remembered tool becomes current again; when none was
    // current the pan tool stays.
    void spaceBarReleased();
    bool isSpaceBarHeld() const noexcept { return spaceHeld; }

private:
    GenericAppDocument& document;
    // Tools belong to layers that may delete them at any time.
    juce::Component::SafePointer<SxTool> current;
    juce::Component::SafePointer<SxTool> beforeSpaceBar;
    bool spaceHeld = false;
};
