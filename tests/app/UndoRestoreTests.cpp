/*
 * Drives undo and redo through the whole application and checks what comes back: layer settings,
 * the controls that show them, the current tool and the history position. The fixture opens a
 * small photo and leaves one baseline step, so tests count steps relative to where they start.
 * Controls are found by name in the painting layer's settings pages and changed by calling their
 * handlers directly; the last test sends its shortcuts through the key mappings.
 */
#include "WholeAppFixture.h"

#include "layers/LayerManager.h"
#include "layers/LayerUndoController.h"
#include "toolkit/widgets/SegmentController.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxLabelSlider.h"
#include "toolkit/widgets/SxToolTabController.h"
#include "toolkit/core/SxToolkitModel.h"

#include <gtest/gtest.h>

namespace
{
// Depth-first search that tests root before its children and returns the first match, or null. A
// component with the right name but another type is passed over, and its children are still
// searched.
template <typename Type>
Type* findNamed (juce::Component& root, const juce::String& name)
{
    if (auto* found = dynamic_cast<Type*> (&root); found != nullptr && root.getName() == name)
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = findNamed<Type> (*child, name))
            return found;
    return nullptr;
}

// The history starts from one step: the stack as it opened.
struct UndoRestoreFixture : public WholeAppFixture
{
    void SetUp() override
    {
        openApplication (40, 30);
        // The reset must come before the record: the other way round it would wipe the baseline,
        // and the first change would have no earlier state to go back to.
        component->getUndoController()->reset();
        component->recordUndoState();
    }

    // Searches the pages afresh on each call, so it can be used again after a restore. A painting
    // layer must be selected, as painting() is used unchecked.
    SxLabelSegmentController* bristles()
    {
        for (auto* page : painting()->getSettingsPages())
            if (auto* found = findNamed<SxLabelSegmentController> (*page, "bristleStyleSegment"))
                return found;
        return nullptr;
    }

    const SxUndo& history() { return component->getUndoController()->getHistory(); }
};
}

TEST_F (UndoRestoreFixture, ABristleStyleChangeUndoesAndRedoes)
{
    ASSERT_NE (painting(), nullptr);
    auto* row = bristles();
    ASSERT_NE (row, nullptr);
    const int before = history().getCurrent();
    auto* segments = row->getSegments();
    // Index 2 is the third button: the style goes from 0 to 2, back to 0 on undo and to 2 again on
    // redo.
    segments->buttonClicked (segments->getButtons()[2]);
    ASSERT_EQ (history().getCurrent(), before + 1);
    EXPECT_EQ (painting()->getStrokeSettings().bristleStyle, 2);

    component->getUndoController()->undo();
    ASSERT_NE (bristles(), nullptr);
    EXPECT_EQ (bristles()->getSegments()->getSelectedIndex(), 0);
    EXPECT_EQ (history().getCurrent(), before);
    EXPECT_EQ (painting()->getStrokeSettings().bristleStyle, 0);
    // The undone step must stay in reach, or the redo below would have nothing to apply.
    EXPECT_GT (history().getRedoLimit(), history().getCurrent());

    component->getUndoController()->redo();
    EXPECT_EQ (history().getCurrent(), before + 1);
    EXPECT_EQ (painting()->getStrokeSettings().bristleStyle, 2);
    ASSERT_NE (bristles(), nullptr);
    EXPECT_EQ (bristles()->getSegments()->getSelectedIndex(), 2);
}

TEST_F (UndoRestoreFixture, UndoAndRedoKeepThePanToolCurrent)
{
    auto* pan = component->getPanTool();
    ASSERT_NE (pan, nullptr);
    component->setCurrentTool (pan);
    ASSERT_EQ (component->getCurrentTool(), pan);

    juce::Component* slider = nullptr;
    for (auto* page : painting()->getSettingsPages())
        if (slider == nullptr)
            slider = findNamed<juce::Component> (*page, "brushSizeSlider");
    ASSERT_NE (slider, nullptr);
    painting()->controlChanged (slider);

    // Undo runs first because redo needs an undone step. The component, the tool and the tab
    // controller are each asked, since they could disagree.
    for (auto step : { &LayerUndoController::undo, &LayerUndoController::redo })
    {
        (component->getUndoController()->*step)();
        EXPECT_EQ (component->getCurrentTool(), pan);
        EXPECT_TRUE (pan->isSelected());
        EXPECT_EQ (component->getToolTabController()->getCurrentTool(), pan);
    }

    // A layer tool chosen before the restore is the layer's again afterwards.
    auto* brushOn = painting()->getToolkitTools().getFirst();
    ASSERT_NE (brushOn, nullptr);
    component->setCurrentTool (brushOn);
    component->getUndoController()->undo();
    // Compared with null and pan only, not with brushOn, so the check holds even if the restore
    // builds new tool objects.
    EXPECT_NE (component->getCurrentTool(), nullptr);
    EXPECT_NE (component->getCurrentTool(), pan);
}

namespace
{
// Builds a left-button event at x, halfway down the component. The press position equals the
// current one and the drag flag is off, so a press and release at the same x make a plain click.
juce::MouseEvent sliderEvent (juce::Component& c, float x, bool down)
{
    const juce::Point<float> at (x, (float) c.getHeight() / 2.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, juce::Time (1000), at, juce::Time (1000), 1,
                             false);
}
}

// A click on a slider is one step: two clicks and two undos give the value from before.
TEST_F (UndoRestoreFixture, EachSliderClickIsOneUndoStep)
{
    SxLabelSlider* opacity = nullptr;
    for (auto* page : painting()->getSettingsPages())
        if (opacity == nullptr)
            opacity = findNamed<SxLabelSlider> (*page, "layerOpacitySlider");
    ASSERT_NE (opacity, nullptr);
    auto* track = opacity->slider;
    track->setBounds (0, 0, 200, 24);
    const float original = painting()->opacity;
    const int before = history().getCurrent();

    auto click = [&] (float x)
    {
        track->mouseDown (sliderEvent (*track, x, true));
        track->mouseUp (sliderEvent (*track, x, false));
        // Lets messages posted by the click run before the next one starts.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    };
    click (60.0f);
    const float a = painting()->opacity;
    click (150.0f);
    const float b = painting()->opacity;
    ASSERT_NE (a, original);
    ASSERT_NE (b, a);
    EXPECT_EQ (history().getCurrent(), before + 2);

    // Ctrl+Z and Shift+Ctrl+Z as the user presses them, the second of each pair while the
    // render that the first started is still running.
    component->setPreviewSuppressed (false);
    component->enableInterface();
    const int cmd = juce::ModifierKeys::commandModifier;
    auto press = [&] (juce::ModifierKeys modifiers)
    {
        EXPECT_TRUE (component->getCommandManager().getKeyMappings()->keyPressed (juce::KeyPress ('z', modifiers, 0),
                                                                               component.get()));
    };
    press (juce::ModifierKeys (cmd));
    EXPECT_FLOAT_EQ (painting()->opacity, a);
    // Shows that the second press arrives during a render; otherwise the overlap would go
    // untested.
    EXPECT_TRUE (component->isRendering());
    press (juce::ModifierKeys (cmd));
    // Loops because finishing one render may leave another running.
    while (component->isPreviewThreadRunning())
        component->finishPreviewRender();
    EXPECT_FLOAT_EQ (painting()->opacity, original);
    EXPECT_EQ (history().getCurrent(), before);

    press (juce::ModifierKeys (cmd | juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (component->isRendering());
    press (juce::ModifierKeys (cmd | juce::ModifierKeys::shiftModifier));
    while (component->isPreviewThreadRunning())
        component->finishPreviewRender();
    EXPECT_FLOAT_EQ (painting()->opacity, b);
    EXPECT_EQ (history().getCurrent(), before + 2);
}
