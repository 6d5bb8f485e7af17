#include "document/SxTool.h"

#include "document/GenericAppDocument.h"

SxTool::SxTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
    : normalImage (normal), overImage (over), downImage (down)
{
    optionsPanel = std::make_unique<SxComponent> ("toolUIComponent");
    optionsPanel->setBounds ("0, 0, left + parent.width, top + parent.height");
    setName (name);
    applyButtonImages();
    addListener (this);
}

SxTool::~SxTool()
{
    callbacks[0] = callbacks[1] = nullptr;
    removeListener (this);
    deleteAllChildren();
}

void SxTool::applyButtonImages()
{
    const juce::Colour clear = juce::Colours::transparentBlack;
    const auto& n = selected ? downImage : normalImage;
    const auto& o = selected ? downImage : overImage;
    setImages (false, true, true, n, 1.0f, clear, o, 1.0f, clear, downImage, 1.0f, clear, 0.0f);
}

void SxTool::setSelected (bool) {}
void SxTool::setToolCallback (int slot, SxToolCallback* callback)
{
    if (slot == 0 || slot == 1)
        callbacks[slot] = callback;
}
SxToolCallback* SxTool::getToolCallback (int slot) const
{
    return (slot == 0 || slot == 1) ? callbacks[slot] : nullptr;
}
void SxTool::updateMouseCursor() {}
void SxTool::toggleActive (juce::Button*) {}
void SxTool::refreshOptionsPanel() {}
void SxTool::repaintDocument() {}
void SxTool::timerCallback (int) {}
void SxTool::paintUnderlay (juce::Graphics&) {}
void SxTool::paintOverlay (juce::Graphics&, const SxRect&) {}
bool SxTool::toolKeyPressed (const juce::KeyPress&) { return false; }
bool SxTool::toolKeyStateChanged (bool) { return false; }
void SxTool::beginStrokeAt (int, int) {}
void SxTool::continueStrokeAt (int, int) {}
void SxTool::endStrokeAt (int, int) {}
void SxTool::toolMouseUp (const SxTouch&) {}
void SxTool::toolMouseMove (const SxTouch&) {}
void SxTool::toolMouseDown (const SxTouch&) {}
void SxTool::toolMouseDrag (const SxTouch&) {}
void SxTool::toolMouseEnter (const SxTouch&) {}
void SxTool::toolMouseExit (const SxTouch&) {}
