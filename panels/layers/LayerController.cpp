/*
 * Runs the layers panel: it builds the title bar with its buttons and a scrolling list, and keeps
 * the rows, the selection and the layer stack in step. The rows vector runs from bottom to top
 * while the screen shows it from top to bottom, and rows[i] stands for the manager's layer i + 1,
 * as layer 0 gets no row. Adding, duplicating and removing change the manager and the rows, then
 * the selection, and record an undo state. A drag reorders rows and stack while the pointer moves;
 * its render and undo record wait for a timer after the release. rebuild() has to run before rows
 * can be added.
 */
#include "panels/layers/LayerController.h"

#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/layers/SubLayerItem.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxPopoverComboBox.h"

#include <content/BinaryData.h>

#include <algorithm>
#include <cstring>

namespace
{
// Packed colours (alpha in the low byte): opaque grey 65 and 77.
constexpr uint32_t panelGrey = 0x414141FFu;
constexpr uint32_t listGrey = 0x4D4D4DFFu;

// The cache shares decoded pictures, so asking again for the same data need not decode it again.
juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

SxImageButton* makeTitleButton (juce::Component& parent, juce::Button::Listener& listener, const char* name,
                                const char* bounds, const char* tooltip, const juce::Image& normal,
                                const juce::Image& pressed)
{
    auto* button = new SxImageButton (name);
    const auto clear = juce::Colours::transparentBlack;
    // The normal picture is passed twice, for the idle and the hovered button, so the picture
    // changes only while the button is pressed.
    button->setImages (false, true, true, normal, 1.0f, clear, normal, 1.0f, clear, pressed, 1.0f, clear);
    button->setTooltip (tooltip);
    button->addListener (&listener);
    parent.addAndMakeVisible (button);
    setBoundsExpression (*button, bounds);
    return button;
}

// The order matches the cases in duplicateMenuItemChosen, which works by index; move a text and
// its case together.
const char* const duplicateItemTexts[] { "Duplicate Layer", "Reset Layers", "Save Layer Preset", "Save Layers as Defaults" };
// The chooser's buttons are named with this prefix and their registry index, which handleButton
// cuts off and parses again.
const char* const chooserButtonName = "gSubLayerEffectRegistry";
}

// The limit is read once, here. A negative value means there is no limit, which is why the checks
// on it begin with layerLimit >= 0.
LayerController::LayerController (LayerControllerHost& panelHost)
    : host (panelHost), layerLimit (panelHost.getMaxLayerCount())
{
    setFillColour (panelGrey);
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

// Timers stop first so that none fires into a half-destroyed panel, and the call-out box goes
// before the content it was given by reference. A drop whose render is still pending is not
// rendered any more. Clearing rows only forgets pointers; it deletes no row.
LayerController::~LayerController()
{
    stopTimer (fadeInTimerId);
    stopTimer (armDragTimerId);
    stopTimer (dropRenderTimerId);
    closeSubLayerChooser();
    subLayerChooser.reset();
    subLayerChooserContent.reset();
    dragShadow.reset();
    rowAnimator.cancelAllAnimations (false);
    rows.clear();
}

// ---- building ----

void LayerController::rebuild()
{
    // The fixed parts are built on the first call; later calls replace the rows alone.
    if (scroller == nullptr)
        buildPanel();
    rebuildItems();
}

void LayerController::buildPanel()
{
    auto* titleBar = new SxColorComponent();
    // The bounds expressions of the list below name "titleBar.bottom", so the bar needs this ID
    // and has to be in place before them.
    titleBar->setComponentID ("titleBar");
    titleBar->setFillColour (panelGrey);
    addAndMakeVisible (titleBar);
    setBoundsExpression (*titleBar, "0,0,parent.width,30");

    auto* title = new SxLabel ({}, "LAYERS");
    title->setFont (juce::Font (15.0f));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (title);
    setBoundsExpression (*title, "4, 1, 95, top + 30");

    // The four buttons stand side by side, 35 pixels wide each: in a panel 300 wide their left
    // edges are at 150, 185, 220 and 255.
    addSubLayerButton = makeTitleButton (*this, *this, "addSubLayerButton", "parent.width - 150, -6, left + 35, top + 44",
                                         "Add an effect to the selected layer source",
                                         picture (BinaryData::layersAddEffectButton_png, BinaryData::layersAddEffectButton_pngSize),
                                         picture (BinaryData::layersAddEffectButtonPressed_png, BinaryData::layersAddEffectButtonPressed_pngSize));
    updateAddSubLayerButton();
    addButton = makeTitleButton (*this, *this, "addLayerButton", "parent.width - 115, -6, left + 35, top + 44",
                                 "Add a layer using one of the included layer styles",
                                 picture (BinaryData::layersAddButton_png, BinaryData::layersAddButton_pngSize),
                                 picture (BinaryData::layersAddButtonPressed_png, BinaryData::layersAddButtonPressed_pngSize));
    removeButton = makeTitleButton (*this, *this, "removeLayerButton", "parent.width - 80, -6, left + 35, top + 44",
                                    "Delete the selected layer",
                                    picture (BinaryData::layersRemoveButton_png, BinaryData::layersRemoveButton_pngSize),
                                    picture (BinaryData::layersRemoveButtonPressed_png, BinaryData::layersRemoveButtonPressed_pngSize));
    duplicateButton = makeTitleButton (*this, *this, "duplicateLayerButton", "parent.width - 45, -6, left + 35, top + 44",
                                       "Duplicate the chosen layer or reset layers to default",
                                       picture (BinaryData::layersDuplicateButton_png, BinaryData::layersDuplicateButton_pngSize),
                                       picture (BinaryData::layersDuplicateButtonPressed_png, BinaryData::layersDuplicateButtonPressed_pngSize));

    // Added before the scroller, so it lies behind the rows.
    auto* listBackground = new SxColorComponent();
    listBackground->setName ("layerColorComponent");
    listBackground->setFillColour (listGrey);
    addAndMakeVisible (listBackground);
    setBoundsExpression (*listBackground, "1, titleBar.bottom, parent.width-1, parent.height-1");

    rowContainer = new SxComponent ("layerContainer");
    rowContainer->setComponentID ("layerContainer");
    // A provisional height; sizeRowContainer sets the real one once the rows are known.
    rowContainer->setSize (getWidth(), 1000);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->horizontal = false;
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->setInterceptsMouseClicks (true, true);
    scroller->setViewedComponent (rowContainer, true);
    // Drags on the rows scroll the list.
    rowContainer->addMouseListener (scroller, true);
    // ... and the panel sees the same events to reorder rows.
    scroller->addMouseListener (this, true);
    addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "1, titleBar.bottom, parent.width-1, parent.height-1");
}

// Makes a row for a layer added to an existing list. The row becomes a child of rowContainer,
// whose deleteAllChildren call in rebuildItems frees it later, so the returned pointer is not for
// the caller to own. The caller still has to put it into rows. It gets its base height here;
// animateItemPositions gives it its full height afterwards.
LayerItem* LayerController::makeRow (Layer& layer, int nameIndex, int y)
{
    auto row = createLayerItem (layer);
    row->panel = this;
    row->setName ("Layer" + juce::String (nameIndex));
    rowContainer->addAndMakeVisible (row.get());
    setBoundsExpression (*row, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (row->getBaseHeight()));
    row->buildRow();
    return row.release();
}

void LayerController::rebuildItems()
{
    // Animations, timers and drag state refer to the present rows, so they are stopped and cleared
    // before those rows are deleted.
    rowAnimator.cancelAllAnimations (false);
    stopTimer (fadeInTimerId);
    stopTimer (armDragTimerId);
    stopTimer (dropRenderTimerId);
    // 1000 means that no render is pending; renderAfterDrop ignores values above 999.
    dropRenderIndex = 1000;
    forgetDrag();
    // Has to come before the deletion below, because it writes to the sub-row being dragged.
    forgetSubRowDrag();
    // The shadow is a child of rowContainer but is owned by this pointer. Left in place, it would
    // be deleted by deleteAllChildren and then a second time here.
    dragShadow.reset();
    if (rowContainer != nullptr)
        rowContainer->deleteAllChildren();
    rows.clear();

    if (layerManager == nullptr || scroller == nullptr)
    {
        updateAddSubLayerButton();
        return;
    }

    const auto layers = layerManager->getLayers();
    std::vector<LayerItem*> topDown;
    int y = 0;
    // Walks from the top layer down and stops at 1, so layer 0 gets no row. Rows are one pixel
    // apart: three of height 40 start at 0, 41 and 82. The names count from the bottom, so layer 1
    // gets "Layer0".
    for (int p = (int) layers.size() - 1; p >= 1; --p)
    {
        auto row = createLayerItem (*layers[(size_t) p]);
        row->panel = this;
        row->setName ("Layer" + juce::String (p - 1));
        rowContainer->addAndMakeVisible (row.get());
        const int h = row->getRowHeight();
        setBoundsExpression (*row, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (h));
        row->buildRow();
        row->refresh();
        y += h + 1;
        topDown.push_back (row.release());
    }
    // Reversed, because rows is kept from bottom to top.
    rows.assign (topDown.rbegin(), topDown.rend());

    sizeRowContainer();

    // Removing is switched off only when the selection consists of canvas layers. A canvas layer
    // together with another layer leaves it on, as does an empty selection.
    bool anySelected = false, onlyCanvasSelected = true;
    for (auto* row : rows)
        if (row->getLayer().isSelected())
        {
            anySelected = true;
            onlyCanvasSelected = onlyCanvasSelected && row->getLayer().isCanvasLayer();
        }
    removeButton->setEnabled (! (anySelected && onlyCanvasSelected));

    if (rows.empty())
        scroller->setViewPosition (0, 0);
    else
        scrollToSelectedItem();
    updateAddSubLayerButton();
}

// Short lists fill the scroller so that the container covers its whole area; longer ones get their
// exact height so that they scroll. Three rows of height 40 make 123: in a scroller 400 high the
// container follows the parent, in one 100 high it becomes 123 high.
void LayerController::sizeRowContainer()
{
    if (scroller == nullptr || rowContainer == nullptr)
        return;

    int total = 0;
    for (auto* row : rows)
        total += row->getRowHeight() + 1;

    if (total < scroller->getHeight())
    {
        setBoundsExpression (*rowContainer, "0, 0, left + parent.width, top + parent.height");
    }
    else
    {
        // The expression from the short case has to go first, or it would keep tying the height to
        // the parent.
        rowContainer->setPositioner (nullptr);
        rowContainer->setSize (getWidth(), total);
    }
}

void LayerController::resized()
{
    sizeRowContainer();
}

// ---- rows ----

LayerItem* LayerController::getSelectedItem() const
{
    // Looks at top-level rows only, from the bottom, so with several selected the lowest is
    // returned. A selected sub-row is found by findSelectedSubRow instead.
    for (auto* row : rows)
        if (row->getLayer().isSelected())
            return row;
    return nullptr;
}

LayerItem* LayerController::findItemForLayer (const Layer* layer) const
{
    for (auto* row : rows)
        if (&row->getLayer() == layer)
            return row;
    return nullptr;
}

// The top row is raised first and the bottom row last, so where rows overlap during an animation
// the lower one covers the upper.
void LayerController::bringRowsToFront()
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        (*it)->toFront (false);
}

// Takes over the layer, gives it a row and selects it. An index of -1 puts the row directly above
// the selected one, or on top when nothing is selected; with any other index the layer goes on
// top, whatever the number. Returns null, and the layer is freed, when it is null or the panel is
// not ready.
LayerItem* LayerController::addLayerItem (std::unique_ptr<Layer> layer, int index)
{
    if (layer == nullptr || layerManager == nullptr || rowContainer == nullptr)
        return nullptr;

    // The reference stays usable after the pointer has been moved into the manager, since only the
    // ownership moves.
    Layer& added = *layer;
    LayerItem* row = makeRow (added, (int) rows.size() - 1, 1);
    // Invisible while the others make room; the fade-in timer started by animateItemPositions
    // brings it up.
    row->setAlpha (0.0f);

    if (index == -1)
    {
        layerManager->addLayer (std::move (layer));
        auto after = std::find_if (rows.begin(), rows.end(), [] (LayerItem* r) {
            return r->getLayer().isSelected() || r->hasSelectedSubRow();
        });
        // The new row is not in rows yet, so the search cannot find it. A row also counts as
        // selected when one of its sub-rows is.
        if (after != rows.end())
        {
            // Start from the row it goes above, then slide into place.
            setBoundsExpression (*row, "0, " + juce::String ((*after)->getY()) + ", left + parent.width, top + "
                                           + juce::String (row->getBaseHeight()));
            rows.insert (after + 1, row);
        }
        else
        {
            rows.push_back (row);
        }
    }
    else
    {
        layerManager->appendLayer (std::move (layer));
        rows.push_back (row);
    }

    // The rows are in their final order by now, which both the stacking and the animation rely on.
    bringRowsToFront();
    animateItemPositions();
    selectItem (row, false, false);
    resized();
    tellListeners (&added);
    if (atLayerLimit())
        addButton->setEnabled (false);
    host.recordUndoState();
    return row;
}

// Slides the rows to the places that their order in rows gives them, so callers change rows first.
// Sub-rows are arranged before the row's height is read.
void LayerController::animateItemPositions()
{
    int y = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    {
        LayerItem* row = *it;
        row->animateSubRows();
        const int h = row->getRowHeight();
        // A row still bound to an expression could be put back by it during the slide.
        row->setPositioner (nullptr);
        // Passing the present alpha keeps a new row invisible while it moves.
        rowAnimator.animateComponent (row, { 0, y, row->getWidth(), h }, 150, false, 0, row->getAlpha(), 0.5, 0.5);
        y += h + 1;
    }
    // The slide takes 150 ms, so the fade begins just after it has ended.
    startTimer (fadeInTimerId, 175);
}

void LayerController::timerCallback (int timerId)
{
    if (timerId == armDragTimerId)
    {
        // Timers repeat, so each one is stopped at its first tick and acts once.
        stopTimer (armDragTimerId);
        armDrag();
    }
    else if (timerId == dropRenderTimerId)
    {
        renderAfterDrop();
    }
    else if (timerId == fadeInTimerId)
    {
        stopTimer (fadeInTimerId);
        for (auto* row : rows)
            rowAnimator.fadeIn (row, 150);
    }
}

// ---- reordering by drag ----

namespace
{
// Ends at full opacity, so a row that was still fading in when a drag pushed it aside does not
// stay faint.
void slideRow (EaseComponentAnimator& animator, LayerItem& row, int y)
{
    row.setPositioner (nullptr);
    animator.animateComponent (&row, { 0, y, row.getWidth(), row.getHeight() }, 150, false, 0, 1.0, 0.5, 0.5);
}

// Climbs from the clicked component towards stop, which is not examined itself. The innermost row
// wins, so a click within a sub-row gives the sub-row and not the row around it.
LayerItem* rowOf (juce::Component* component, const juce::Component* stop)
{
    for (auto* c = component; c != nullptr && c != stop; c = c->getParentComponent())
        if (auto* row = dynamic_cast<LayerItem*> (c))
            return row;
    return nullptr;
}

// Tells presses on a button, slider or combo box, or on something inside one, from presses that
// may start a drag.
bool isControl (juce::Component* component, const juce::Component* stop)
{
    for (auto* c = component; c != nullptr && c != stop; c = c->getParentComponent())
        if (dynamic_cast<juce::Button*> (c) != nullptr || dynamic_cast<juce::Slider*> (c) != nullptr
            || dynamic_cast<juce::ComboBox*> (c) != nullptr)
            return true;
    return false;
}
}

int LayerController::indexOfRow (const LayerItem* row) const
{
    const auto it = std::find (rows.begin(), rows.end(), row);
    return it == rows.end() ? -1 : (int) (it - rows.begin());
}

// Scrolling is handed back only if armDrag took it away. The dragging flags of the rows are left
// alone; mouseUp clears them before it calls this.
void LayerController::forgetDrag()
{
    dragRow = nullptr;
    moved = false;
    armed = false;
    if (scroller != nullptr && ! scroller->dragScrollEnabled)
    {
        scroller->dragScrollEnabled = true;
        scroller->abandonDragScroll();
    }
}

void LayerController::armDrag()
{
    // The grip test in mouseDrag can arm without a drag row, and then the list goes on scrolling.
    armed = true;
    // An armed drag moves rows; the scroller must not scroll the list with it.
    if (dragRow != nullptr && scroller != nullptr)
        scroller->dragScrollEnabled = false;
}

void LayerController::mouseDown (const juce::MouseEvent& e)
{
    // A press while a drop's render is pending runs that render first.
    if (isTimerRunning (dropRenderTimerId))
        renderAfterDrop();
    // Whatever the last gesture left behind is cleared before any early return below, so an
    // ignored press cannot continue an old drag.
    stopTimer (armDragTimerId);
    forgetDrag();
    forgetSubRowDrag();

    if (scroller == nullptr || rowContainer == nullptr || ! host.hasSourceImage())
        return;
    // Operating a control in a row must not move the row.
    if (isControl (e.eventComponent, scroller))
        return;
    if (auto* subRow = dynamic_cast<SubLayerItem*> (rowOf (e.eventComponent, scroller)))
    {
        pressSubRow (subRow, e);
        return;
    }

    dragShadow.reset();
    // 1000 stands for "nothing moved yet"; mouseDrag lowers it to the lowest row index affected.
    lowestTouchedIndex = 1000;

    // The canvas row has to stay at the bottom, so it never becomes the drag row.
    LayerItem* row = rowOf (e.eventComponent, scroller);
    if (row == nullptr || indexOfRow (row) < 0 || row->getLayer().isCanvasLayer())
        return;

    dragRow = row;
    row->dragging = false;
    // Measured in the container and not in the view, so when the list scrolls under a resting
    // pointer the position changes and the row keeps up with the pointer.
    pressPoint = e.getEventRelativeTo (rowContainer).getPosition();
    lastDragY = pressPoint.y;
    pressRowY = row->getY();
    pressRowHeight = row->getHeight();
    pressViewPosition = scroller->getViewPosition();
    // Holding the press for 400 ms arms the drag; until then a movement scrolls the list.
    startTimer (armDragTimerId, 400);
}

void LayerController::mouseDrag (const juce::MouseEvent& e)
{
    if (subDragRow != nullptr)
    {
        dragSubRow (e);
        return;
    }
    if (scroller == nullptr || rowContainer == nullptr || ! host.hasSourceImage())
        return;

    const auto p = e.getEventRelativeTo (rowContainer).getPosition();

    // The grip dots of the top row arm at once.
    bool grip = false;
    if (! moved && ! armed && p.x >= 88 && p.x <= 163 && p.y >= 2 && p.y <= 10)
    {
        grip = true;
        armDrag();
        // The scroller saw this event first; the list stays where the press found it.
        scroller->setViewPosition (pressViewPosition);
    }

    // A press may tremble by up to 8 pixels without starting anything. Once rows have moved,
    // smaller steps count too.
    if (dragRow == nullptr || ! (p.getDistanceFrom (pressPoint) > 8 || grip || moved))
        return;
    // Each such movement starts the wait again, so after an early movement the pointer has to rest
    // for 400 ms before the drag arms.
    startTimer (armDragTimerId, 400);

    if (! armed)
    {
        dragRow->dragging = true;
        return;
    }

    // Collected from top to bottom. Dragging a selected row takes the whole selection along;
    // dragging an unselected one moves that row alone and leaves the selection as it is.
    std::vector<LayerItem*> moving;
    if (dragRow->getLayer().isSelected())
    {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if ((*it)->getLayer().isSelected())
                moving.push_back (*it);
    }
    else
    {
        moving.push_back (dragRow);
    }
    for (auto* row : moving)
    {
        row->dragging = true;
        // Rows still sliding from an earlier drop follow the pointer now.
        rowAnimator.cancelAnimation (row, false);
    }

    if (dragShadow == nullptr)
    {
        dragShadow = std::make_unique<SxComponent> ("dragShadow");
        dragShadow->setInterceptsMouseClicks (false, false);
        // The shadow is 15 pixels taller than the row and its strip fills that part: under a row
        // 40 high it covers 40 to 55.
        dragShadow->setSize (dragRow->getWidth(), dragRow->getHeight() + 15);
        rowContainer->addAndMakeVisible (dragShadow.get());
        auto* strip = new SxImageComponent ("topBarShadow");
        strip->setImage (picture (BinaryData::layerDragShadow_png, BinaryData::layerDragShadow_pngSize),
                         juce::RectanglePlacement::stretchToFit);
        strip->setInterceptsMouseClicks (false, false);
        dragShadow->addAndMakeVisible (strip);
        setBoundsExpression (*strip, "0, parent.height - 15, left + parent.width, top + 15");
    }

    moved = true;
    const int dy = p.y - lastDragY;

    LayerItem* measured = dragRow;
    if (moving.size() == 1)
    {
        dragRow->setPositioner (nullptr);
        dragRow->setTopLeftPosition (dragRow->getX(), dragRow->getY() + dy);
        // The row is raised after its shadow and so lies over it.
        dragShadow->toFront (false);
        dragRow->toFront (false);
    }
    else
    {
        for (auto* row : moving)
            row->toFront (false);
        dragRow->setPositioner (nullptr);
        dragRow->setTopLeftPosition (dragRow->getX(), dragRow->getY() + dy);
        dragShadow->toFront (false);
        // For a block, the lowest row decides which slot has been reached.
        measured = moving.back();
    }
    dragShadow->setTopLeftPosition (dragRow->getPosition());

    const int dropIndex = findDropIndex (measured);
    const int current = indexOfRow (measured);
    // Both ends of the move count. Going from index 4 to 2 gives 2, because the layers from there
    // up now lie over something else.
    if (dropIndex != current)
        lowestTouchedIndex = juce::jmin (lowestTouchedIndex, current, dropIndex);

    lastDragY = p.y;
    // A block regroups on the drag row's position, so its lowest row may never see another
    // slot: the lowest row whose place changed counts as touched too.
    const auto before = rows;
    moveDraggedRows (dropIndex, moving, dragRow);
    // The first difference from the bottom is enough: A B C D turned into A C D B differs first at
    // index 1.
    for (size_t i = 0; i < rows.size() && i < before.size(); ++i)
        if (rows[i] != before[i])
        {
            lowestTouchedIndex = juce::jmin (lowestTouchedIndex, (int) i);
            break;
        }

    const auto inScroller = e.getEventRelativeTo (scroller).getPosition();
    // While the pointer rests near the edge no mouse events would arrive. The repeat sends one
    // every 50 ms, so scrolling and reordering go on.
    if (scroller->autoScroll (inScroller.x, inScroller.y, 15, 30))
        juce::Desktop::getInstance().beginDragAutoRepeat (50);
}

void LayerController::mouseUp (const juce::MouseEvent&)
{
    if (subDragRow != nullptr)
    {
        releaseSubRow();
        return;
    }
    dragShadow.reset();
    if (scroller == nullptr || rowContainer == nullptr || ! host.hasSourceImage())
        return;

    for (auto* row : rows)
        row->dragging = false;

    // Read before forgetDrag clears both values.
    const bool reordered = moved && dragRow != nullptr;
    stopTimer (armDragTimerId);
    forgetDrag();
    if (! reordered || layerManager == nullptr)
        return;

    // The manager takes over the order of the rows, whatever single steps it followed during the
    // drag.
    rebuildStackFromRows();
    // The canvas layer has to be the lowest effect layer. If the drop put something beneath it, it
    // is moved back, and its row is moved to the start of rows to match.
    if (auto* canvas = layerManager->findCanvasLayer(); canvas != nullptr && layerManager->getFirstEffectLayer() != canvas)
    {
        layerManager->moveCanvasLayerToBottom();
        lowestTouchedIndex = 1;
        if (auto* canvasRow = findItemForLayer (canvas))
        {
            rows.erase (rows.begin() + indexOfRow (canvasRow));
            rows.insert (rows.begin(), canvasRow);
        }
    }

    if (lowestTouchedIndex <= 999)
    {
        dropRenderIndex = lowestTouchedIndex;
        // The delay is slightly longer than the 150 ms slide, so the render does not hold up the
        // moving rows.
        startTimer (dropRenderTimerId, 160);
    }
    animateItemPositions();
}

void LayerController::renderAfterDrop()
{
    stopTimer (dropRenderTimerId);
    // Taken and reset before any other call, so one drop is rendered and recorded once, by the
    // timer or by the next press.
    const int k = dropRenderIndex;
    dropRenderIndex = 1000;
    if (layerManager == nullptr || k > 999)
        return;

    // When the bottom row has changed, the whole stack is rendered again. Otherwise the row index
    // becomes a layer position: index 2 invalidates layer 3.
    if (k == 0)
    {
        layerManager->markAllNeedRender();
        layerManager->notifyLayersChanged();
    }
    else if (auto* layer = layerManager->getLayer (k + 1))
    {
        layerManager->invalidateLayer (layer, true);
    }
    // Recorded here and not in mouseDrag, so a drag across many slots makes one undo step.
    host.recordUndoState();
}

// Finds the slot whose centre is nearest to the row's centre. The slots are worked out from the
// order and heights in rows and not from positions on screen, which may still be sliding. With
// three rows of height 40 the centres are 21, 62 and 103; a row at y 50 has its centre at 70 and
// gets the middle slot, index 1. In a tie the upper slot is kept.
int LayerController::findDropIndex (const LayerItem* row) const
{
    const int centre = row->getY() + row->getHeight() / 2;
    int best = indexOfRow (row), bestDistance = 10000;
    int y = 0;
    for (int i = (int) rows.size() - 1; i >= 0; --i)
    {
        const int h = rows[(size_t) i]->getHeight();
        const int distance = std::abs (y + h / 2 + 1 - centre);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
        y += h + 1;
    }
    return best;
}

void LayerController::rebuildStackFromRows()
{
    // For a moment the layers are owned by this vector. Appending them in the order of rows, from
    // bottom to top, builds the stack again.
    auto taken = layerManager->removeAllLayers (false, false);
    for (auto* row : rows)
    {
        auto it = std::find_if (taken.begin(), taken.end(), [row] (const std::unique_ptr<Layer>& l) {
            return l.get() == &row->getLayer();
        });
        // Moving the pointer out leaves a null entry behind, which the last loop skips, so no
        // layer is added twice.
        if (it != taken.end())
            layerManager->appendLayer (std::move (*it));
    }
    // Layers without a row (none are expected) go back on top rather than being lost.
    for (auto& layer : taken)
        if (layer != nullptr)
            layerManager->appendLayer (std::move (layer));
}

// Brings rows and the manager's stack into the new order during a drag. A single row moves to
// dropIndex; for a block, regroupSelectedRows works out the place from the drag row's position and
// dropIndex is not used.
void LayerController::moveDraggedRows (int dropIndex, const std::vector<LayerItem*>& movingRows, LayerItem* draggedRow)
{
    if (layerManager == nullptr || draggedRow == nullptr || movingRows.empty())
        return;

    if (movingRows.size() == 1)
    {
        const int n = indexOfRow (draggedRow);
        if (n < 0 || dropIndex == n)
            return;

        // Removed before it is inserted, so the row ends exactly at dropIndex: in A B C D, moving
        // A to 2 leaves B C D and then gives B C A D.
        rows.erase (rows.begin() + n);
        if (dropIndex >= (int) rows.size())
            rows.push_back (draggedRow);
        else
            rows.insert (rows.begin() + juce::jmax (0, dropIndex), draggedRow);

        Layer& layer = draggedRow->getLayer();
        auto detached = layerManager->detachLayer (&layer);
        const int at = indexOfRow (draggedRow);
        if (detached != nullptr)
        {
            // Going before the layer of the next higher row puts it directly beneath that row. The
            // topmost row has no such neighbour, so its layer is appended.
            if (at + 1 < (int) rows.size())
                layerManager->insertLayerBefore (std::move (detached), &rows[(size_t) at + 1]->getLayer());
            else
                layerManager->appendLayer (std::move (detached));
        }

        // The drag row follows the pointer and is not slid, but its height still counts, which
        // leaves a gap where it would land.
        int y = 0;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        {
            if (*it != draggedRow)
                slideRow (rowAnimator, **it, y);
            y += (*it)->getHeight() + 1;
        }
        return;
    }

    for (auto* row : rows)
        row->setComponentID ({});
    // The expressions below find the drag row by this ID, so it was cleared from the other rows
    // first; two rows with it would be ambiguous.
    draggedRow->setComponentID ("draggingLayer");
    // Changes the order of rows, so the top-down copy has to be made after it.
    regroupSelectedRows (movingRows, draggedRow);

    // The selected rows ride on the drag row, one pixel apart; the others slide.
    std::vector<LayerItem*> topDown (rows.rbegin(), rows.rend());
    const auto dragAt = std::find (topDown.begin(), topDown.end(), draggedRow);
    const int h = draggedRow->getHeight();
    int y = 0;
    for (auto it = topDown.begin(); it != topDown.end(); ++it)
    {
        LayerItem* row = *it;
        const juce::String height (row->getHeight());
        if (row != draggedRow && row->getLayer().isSelected() && it < dragAt)
        {
            // Counts the selected rows from this one down to the drag row, without the drag row.
            // With height 40 and two above, the upper has k = 2 and sits 82 pixels higher, the
            // next has k = 1 and sits 41 higher.
            const int k = (int) std::count_if (it, dragAt, [] (LayerItem* r) { return r->getLayer().isSelected(); });
            setBoundsExpression (*row, "0, draggingLayer.top - " + juce::String (k * (h + 1)) + ", left + width, top + " + height);
        }
        else if (row != draggedRow && row->getLayer().isSelected())
        {
            // Adds up the selected rows below the drag row, including this one: with rows of
            // height 40 the first lies 41 pixels below it and the second 82.
            int d = 0;
            for (auto below = dragAt + 1; below != it + 1; ++below)
                if ((*below)->getLayer().isSelected())
                    d += (*below)->getHeight() + 1;
            setBoundsExpression (*row, "0, draggingLayer.top + " + juce::String (d) + ", left + width, top + " + height);
        }
        else if (row != draggedRow)
        {
            // Unselected rows go to their regular slots; y has counted the block too, so its space
            // stays free.
            slideRow (rowAnimator, *row, y);
        }
        y += row->getHeight() + 1;
    }
}

// Gathers the selected rows into one block, in their present order, and places it among the
// unselected rows by the drag row's position on screen. The order of rows changes first and the
// stack is rebuilt from it.
void LayerController::regroupSelectedRows (const std::vector<LayerItem*>& movingRows, LayerItem* draggedRow)
{
    if (layerManager == nullptr || draggedRow == nullptr)
        return;
    juce::ignoreUnused (movingRows);

    std::vector<LayerItem*> topDown (rows.rbegin(), rows.rend());
    std::vector<LayerItem*> selected, unselected;
    int above = 0, heightAbove = draggedRow->getHeight();
    bool pastDragRow = false;
    for (auto* row : topDown)
    {
        if (row == draggedRow)
            pastDragRow = true;
        if (row->getLayer().isSelected())
        {
            selected.push_back (row);
            // Selected rows above the drag row tell how far the top of the block lies over it.
            if (! pastDragRow)
            {
                ++above;
                heightAbove = row->getHeight();
            }
        }
        else
        {
            unselected.push_back (row);
        }
    }

    const int h = juce::jmax (1, draggedRow->getHeight());
    // The top of the block, rounded to a number of rows. With height 40, the drag row at y 90 and
    // one selected row above it: 90 - 40 + 20 = 70, and 70 / 40 cut down is 1, so one unselected
    // row stays above the block.
    const int slot = (int) ((float) (draggedRow->getY() - above * heightAbove + h / 2) / (float) h);
    // Dragging beyond either end of the list gives the first or last place.
    const size_t first = (size_t) juce::jlimit (0, (int) unselected.size(), slot);

    std::vector<LayerItem*> order (unselected.begin(), unselected.begin() + (long) first);
    order.insert (order.end(), selected.begin(), selected.end());
    order.insert (order.end(), unselected.begin() + (long) first, unselected.end());
    rows.assign (order.rbegin(), order.rend());
    rebuildStackFromRows();
}

// ---- selection ----

void LayerController::tellListeners (Layer* layer)
{
    // Goes through the live list, so a listener must not add or remove listeners during the call.
    for (auto* listener : listeners)
        listener->selectedLayerChanged (layer);
}

void LayerController::refreshAllRows()
{
    for (auto* row : rows)
        row->refresh();
}

// Updates the manager, the delegate, the rows and the listeners for one choice; a null row clears
// the selection. With additive set, the row joins or leaves a selection of several. keepScroll
// leaves the list where it is.
void LayerController::selectItem (LayerItem* row, bool additive, bool keepScroll)
{
    if (layerManager == nullptr)
        return;

    if (row == nullptr)
    {
        layerManager->selectLayer (nullptr, true);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        refreshAllRows();
        updateAddSubLayerButton();
        return;
    }

    // A sub-row is selected alone, in an expanded row.
    if (auto* subRow = dynamic_cast<SubLayerItem*> (row))
    {
        // The parent has to be open before the scrolling at the end, as a collapsed row does not
        // show its sub-rows.
        additive = false;
        auto& parentRow = subRow->getParentRow();
        if (! parentRow.getLayer().subLayersShown)
        {
            parentRow.setExpanded (true);
            animateItemPositions();
            resized();
        }
    }

    Layer& layer = row->getLayer();
    Layer* current = layerManager->getSelectedLayer();
    // A position at or beyond getNumLayers counts as a sub-layer. Sub-layers do not mix with
    // top-level layers in a selection, so in that case an additive choice replaces the selection.
    const bool currentIsTopLevel = current == nullptr || layerManager->findLayer (current) < layerManager->getNumLayers();

    if (additive && currentIsTopLevel)
    {
        if (layer.isSelected())
            layerManager->deselectOthers (&layer, false);
        else
            layerManager->selectLayer (&layer, false);

        // The delegate gets a layer only when exactly one is left selected; for none or several it
        // gets null.
        const auto selected = layerManager->getSelectedLayers();
        if (delegate != nullptr)
            delegate->layerSelected (selected.size() == 1 ? selected.front() : nullptr);
        refreshAllRows();
    }
    else
    {
        const auto selected = layerManager->getSelectedLayers();
        // Choosing the only selected layer again ends here, without calls to the delegate or
        // listeners and without scrolling.
        if (selected.size() == 1 && selected.front() == &layer)
            return;

        layerManager->selectLayer (&layer, true);
        if (delegate != nullptr)
            delegate->layerSelected (&layer);
        refreshAllRows();
        if (removeButton != nullptr)
            removeButton->setEnabled (! layer.isCanvasLayer());
    }

    tellListeners (&layer);
    updateAddSubLayerButton();
    // pressSubRow asks to keep the scroll position, since the list must not move under a pointer
    // that is about to drag.
    if (! keepScroll)
        scrollToSelectedItem();
}

void LayerController::selectAllLayers()
{
    if (layerManager == nullptr)
        return;

    // Starts from an empty selection, then adds one row after the other. The delegate is told
    // null, as for other selections of several layers.
    layerManager->selectLayer (nullptr, true);
    for (auto* row : rows)
    {
        layerManager->selectLayer (&row->getLayer(), false);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        row->refresh();
    }
    // The listeners get one layer to stand for all, the one of the bottom row, or null without
    // rows.
    tellListeners (rows.empty() ? nullptr : &rows.front()->getLayer());
    updateAddSubLayerButton();
}

void LayerController::clearSelection()
{
    selectLayerRow (nullptr, false);
}

void LayerController::selectLayerRow (Layer* layer, bool additive)
{
    if (layer == nullptr)
    {
        selectItem (nullptr, additive, false);
        return;
    }
    // A layer without a top-level row, such as a sub-layer, is ignored and the selection stays.
    if (auto* row = findItemForLayer (layer))
        selectItem (row, additive, false);
}

void LayerController::scrollToSelectedItem()
{
    if (scroller == nullptr)
        return;
    LayerItem* item = getSelectedItem();
    if (item == nullptr)
        return;

    // Scrolls just as far as needed. With the view at 100 and 200 high, a row from 280 to 321
    // moves the view to 121, so the row ends at the lower edge; a row above the view is brought to
    // the upper edge. A result below 1 becomes 0.
    const int top = item->getY(), bottom = item->getBottom();
    const int viewTop = scroller->getViewPositionY(), viewHeight = scroller->getViewHeight();
    if (top >= viewTop && bottom <= viewTop + viewHeight)
        return;
    if (top >= viewTop)
        scroller->setViewPosition (scroller->getViewPositionX(), bottom - viewHeight < 1 ? 0 : bottom - viewHeight);
    else
        scroller->setViewPosition (scroller->getViewPositionX(), top);
}

// ---- removing ----

std::vector<LayerItem*> LayerController::removableSelectedRows() const
{
    // A copy, ordered from bottom to top, so callers can change rows while they go through it.
    // Canvas layers are left out.
    std::vector<LayerItem*> taken;
    for (auto* row : rows)
        if (row->getLayer().isSelected() && ! row->getLayer().isCanvasLayer())
            taken.push_back (row);
    return taken;
}

// The row has to be in rows. Its layer's controls go first, then the row, and the layer last,
// since the row refers to its layer. The caller handles selection and notification.
void LayerController::deleteRow (LayerItem* row)
{
    Layer& layer = row->getLayer();
    layer.destroyControls();
    rows.erase (std::find (rows.begin(), rows.end(), row));
    delete row;
    layerManager->deleteLayer (&layer);
}

void LayerController::removeItem (LayerItem* row)
{
    const auto it = std::find (rows.begin(), rows.end(), row);
    if (it == rows.end() || layerManager == nullptr)
        return;

    // The neighbour: the row below, or the new bottom row when the bottom one goes.
    const auto position = (size_t) (it - rows.begin());
    deleteRow (row);
    // In A B C, removing C selects B, and removing A selects B as well, which is then at index 0.
    LayerItem* neighbour = nullptr;
    if (! rows.empty())
        neighbour = rows[position == 0 ? 0 : position - 1];

    selectItem (neighbour, false, false);
    layerManager->notifyLayersChanged();
    // Makes new row objects, so neighbour must not be used after this. The selection survives
    // because it is kept in the layers.
    rebuild();
    tellListeners (nullptr);
}

void LayerController::removeItemAt (int index)
{
    // A negative index would read before the rows.
    if (index < 0 || index >= (int) rows.size())
        return;
    removeItem (rows[(size_t) index]);
}

void LayerController::removeLayerRow (Layer* layer)
{
    if (auto* row = findItemForLayer (layer))
        removeItem (row);
}

void LayerController::removeSelectedLayers()
{
    // A selected sub-row takes precedence over its parent and the other rows. The list is taken
    // before anything is removed.
    const auto taken = removableSelectedRows();
    if (auto* subRow = findSelectedSubRow())
    {
        removeSubRow (subRow);
    }
    else if (taken.size() > 1)
    {
        for (auto* row : taken)
            deleteRow (row);
        // After removing several, the topmost row that is left becomes the selection.
        selectItem (rows.empty() ? nullptr : rows.back(), false, false);
        layerManager->notifyLayersChanged();
        rebuild();
        tellListeners (nullptr);
    }
    else if (taken.size() == 1)
    {
        removeItem (taken.front());
    }

    resized();
    // Removal may have made room again, so the add button comes back.
    if (layerLimit >= 0 && (int) rows.size() < layerLimit && addButton != nullptr)
        addButton->setEnabled (true);
    host.recordUndoState();
}

// ---- buttons and menus ----

bool LayerController::atLayerLimit (int extraRows) const
{
    // Tells whether the limit would be reached, not whether it would be exceeded: with a limit of
    // 5, four rows and one extra give true. The copying of several layers therefore does its own
    // sum.
    return layerLimit >= 0 && (int) rows.size() + extraRows >= layerLimit;
}

void LayerController::updateAddButton()
{
    if (layerLimit >= 0 && addButton != nullptr && duplicateButton != nullptr && removeButton != nullptr)
        addButton->setEnabled ((int) rows.size() < layerLimit);
}

void LayerController::handleButton (juce::Component* control)
{
    if (control == nullptr || ! host.hasSourceImage() || layerManager == nullptr)
        return;

    // Buttons are told apart by name, so a renamed button stops working here.
    // "gSubLayerEffectRegistry3" picks prototype 3.
    const auto name = control->getName();
    if (name == "removeLayerButton")
        removeSelectedLayers();
    else if (name == "addSubLayerButton")
        showSubLayerChooser();
    else if (name.startsWith (chooserButtonName))
        subLayerChosen (name.substring ((int) std::strlen (chooserButtonName)).getIntValue());
    else if (name == "addLayerButton")
        showAddLayerMenu();
    else if (name == "duplicateLayerButton")
        showDuplicateMenu();
}

// A popover lives until the next one of its kind opens: it is never freed inside its own
// report.
void LayerController::showAddLayerMenu()
{
    addPopover = std::make_unique<SxPopoverComboBox> ("addLayerButtonComboBox", 125, 500, true);
    addPopover->callback = this;
    if (delegate != nullptr)
        delegate->fillAddLayerMenu (addPopover.get());
    addPopover->showPopover (addButton);
}

void LayerController::showDuplicateMenu()
{
    const auto items = getDuplicateMenuItems();
    const int extras = delegate != nullptr ? delegate->getExtraMenuItems().size() : 0;
    // Each entry from the delegate adds 35 pixels: two of them make the popover 220 high.
    duplicatePopover = std::make_unique<SxPopoverComboBox> ("duplicateLayerPopoverBox", 150, 150 + 35 * extras, false);
    duplicatePopover->callback = this;
    for (const auto& item : items)
    {
        duplicatePopover->addItem (item.text, 14, juce::Colour (250, 250, 250));
        duplicatePopover->setItemEnabled (item.text, item.enabled);
    }
    duplicatePopover->showPopover (duplicateButton);
}

// The first three entries have fixed places. The fourth depends on the host, so the delegate's
// entries begin at index 4 with it and at index 3 without it.
std::vector<LayerController::MenuItem> LayerController::getDuplicateMenuItems() const
{
    const bool anyDuplicable = ! removableSelectedRows().empty();
    // A sub-row copies within its row: the layer limit does not count.
    const bool subRowSelected = findSelectedSubRow() != nullptr;
    const bool subRowDuplicable = subRowSelected && subLayerTargetRow() != nullptr;
    std::vector<MenuItem> items {
        { duplicateItemTexts[0], subRowSelected ? subRowDuplicable : anyDuplicable && ! atLayerLimit() },
        { duplicateItemTexts[1], true },
        { duplicateItemTexts[2], subRowSelected ? subRowDuplicable : anyDuplicable },
    };
    if (host.offersLayerDefaults())
        items.push_back ({ duplicateItemTexts[3], true });
    if (delegate != nullptr)
    {
        const auto extras = delegate->getExtraMenuItems();
        for (int i = 0; i < extras.size(); ++i)
            items.push_back ({ extras[i], delegate->isExtraMenuItemEnabled (i) });
    }
    return items;
}

void LayerController::popoverItemSelected (SxPopoverComboBox* sender, int index)
{
    if (sender == nullptr)
        return;
    // Both popovers report here and are told apart by the name they were created with.
    if (sender->getName() == "duplicateLayerPopoverBox")
        duplicateMenuItemChosen (index);
    else if (sender->getName() == "addLayerButtonComboBox" && delegate != nullptr)
        delegate->addLayerMenuItemChosen (sender, index);
}

void LayerController::duplicateMenuItemChosen (int index)
{
    // Built again instead of remembered, so whatever decides which entries exist must not change
    // while the menu is open.
    const auto items = getDuplicateMenuItems();
    if (index < 0 || index >= (int) items.size())
        return;

    if (delegate != nullptr)
    {
        // The delegate's entries are looked up by text before the switch, since without the
        // defaults entry the first of them has index 3, which the switch would take for that
        // entry. An extra must not share its text with a built-in one, or it would be run instead.
        const int extra = delegate->getExtraMenuItems().indexOf (items[(size_t) index].text);
        if (extra >= 0)
        {
            delegate->extraMenuItemChosen (extra);
            return;
        }
    }

    switch (index)
    {
        case 0: duplicateSelectedLayers(); break;
        case 1: showResetLayersBox(); break;
        case 2: if (delegate != nullptr) delegate->saveLayerPreset(); break;
        case 3: host.defineCurrentSettingsAsDefaults(); break;
        default: break;
    }
}

namespace
{
// A copy with the original's settings, named after it with " copy".
std::unique_ptr<Layer> copyOfLayer (const Layer& original)
{
    auto clone = original.clone();
    clone->copySettingsFrom (&original);
    clone->layerName = clone->getDisplayName() + " copy";
    return clone;
}
}

void LayerController::showResetLayersBox()
{
    // The box answers later, when the panel may be gone; the safe pointer is null by then and the
    // answer is dropped.
    juce::Component::SafePointer<LayerController> safe (this);
    juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Reset Layers?",
                                             "This will clear your layers and set them to the defaults", this,
                                             juce::ModalCallbackFunction::create ([safe] (int result) {
                                                 if (safe != nullptr)
                                                     safe->resetLayersAnswered (result != 0);
                                             }));
}

void LayerController::resetLayersAnswered (bool ok)
{
    // Cancelling gives 0 and leaves the layers alone.
    if (ok)
        host.newProject (true);
}

void LayerController::duplicateSelectedLayers()
{
    if (layerManager == nullptr || rowContainer == nullptr)
        return;
    if (auto* subRow = findSelectedSubRow())
    {
        duplicateSubRow (subRow);
        return;
    }

    if (layerManager->getSelectedLayers().size() > 1)
    {
        const auto taken = removableSelectedRows();
        // Either the whole selection is copied or nothing: with a limit of 10 and 8 rows, three
        // copies would make 11, so it stops.
        if (taken.empty() || (layerLimit >= 0 && (int) (rows.size() + taken.size()) > layerLimit))
            return;

        for (auto* row : taken)
            layerManager->deselectOthers (&row->getLayer(), false);

        Layer* first = &taken.front()->getLayer();
        // addLayerItem selects each copy, and the next one goes above it, so the copies keep the
        // order of their originals. The loop uses taken because rows grows meanwhile.
        for (auto* row : taken)
            addLayerItem (copyOfLayer (row->getLayer()), -1);

        layerManager->invalidateLayersAbove (first, true);
        animateItemPositions();
        resized();
    }
    else
    {
        LayerItem* selectedRow = getSelectedItem();
        if (selectedRow == nullptr || selectedRow->getLayer().isCanvasLayer() || atLayerLimit())
            return;

        const auto it = std::find (rows.begin(), rows.end(), selectedRow);
        const int i = (int) (it - rows.begin());
        auto clone = copyOfLayer (selectedRow->getLayer());
        Layer& added = *clone;
        // Row i belongs to layer i + 1, so the copy comes directly above its original: for row 2
        // it goes in after layer 3, and its row is inserted at index 3.
        layerManager->insertLayerAfter (std::move (clone), i + 1);

        LayerItem* row = makeRow (added, (int) rows.size() - 1, 1);
        row->setAlpha (0.0f);
        rows.insert (rows.begin() + i + 1, row);
        bringRowsToFront();
        animateItemPositions();
        selectItem (row, false, false);
        resized();
        // Announced once layer, row and selection agree.
        added.notifyChanged();
    }

    if (atLayerLimit() && addButton != nullptr)
        addButton->setEnabled (false);
    host.recordUndoState();
    host.focusDocumentView();
}

void LayerController::addListener (LayerControllerListener* listener)
{
    // Removed first, so a listener that registers twice is told once.
    removeListener (listener);
    if (listener != nullptr)
        listeners.push_back (listener);
}

void LayerController::removeListener (LayerControllerListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

// ---- sub-layers ----

SubLayerItem* LayerController::findSelectedSubRow() const
{
    for (auto* row : rows)
        for (auto* subRow : row->getSubRows())
            if (subRow->getLayer().isSelected())
                return subRow;
    return nullptr;
}

// Finds the row an effect would be added to: the selected row, or the parent when a sub-row is
// selected. Null when no effects are registered, when the selection is not exactly one layer or
// sub-layer, or when that layer takes neither kind.
LayerItem* LayerController::subLayerTargetRow() const
{
    if (gSubLayerEffectRegistry.size() == 0 || layerManager == nullptr)
        return nullptr;

    int selected = 0;
    // Sub-layers count as well, so a layer and one of its sub-layers selected together make two
    // and there is no target.
    for (int p = 1; p < layerManager->getNumLayers(); ++p)
    {
        const Layer* layer = layerManager->getLayer (p);
        selected += layer->isSelected() ? 1 : 0;
        for (const auto& sub : layer->getSubLayers())
            selected += sub->isSelected() ? 1 : 0;
    }
    if (selected != 1)
        return nullptr;

    LayerItem* row = getSelectedItem();
    if (auto* subRow = findSelectedSubRow())
        row = &subRow->getParentRow();
    if (row == nullptr)
        return nullptr;
    const Layer& layer = row->getLayer();
    return layer.supportsSubLayers() && (layer.acceptsSubLayerKind0() || layer.acceptsSubLayerKind1()) ? row : nullptr;
}

void LayerController::updateAddSubLayerButton()
{
    if (addSubLayerButton == nullptr)
        return;
    // Without registered effects the button disappears; with them it stays visible and is merely
    // disabled while there is no target.
    addSubLayerButton->setVisible (gSubLayerEffectRegistry.size() > 0);
    addSubLayerButton->setEnabled (subLayerTargetRow() != nullptr);
}

void LayerController::closeSubLayerChooser()
{
    // Closes the box without freeing it, because subLayerChosen comes here from a click on a
    // button inside it. The object is freed when the chooser opens again or the panel goes.
    if (subLayerChooser != nullptr && ! subLayerChooser->dismissed)
        subLayerChooser->closeComponent();
}

void LayerController::showSubLayerChooser()
{
    LayerItem* row = subLayerTargetRow();
    if (row == nullptr || addSubLayerButton == nullptr)
        return;

    // The old box refers to the old content, so it has to be gone before the content is replaced.
    closeSubLayerChooser();
    subLayerChooser.reset();
    const auto prototypes = gSubLayerEffectRegistry.getPrototypes();
    const int count = (int) prototypes.size();
    subLayerChooserContent = std::make_unique<SxComponent> ("subLayerChooser");
    subLayerChooserContent->setSize (230, juce::jmax (35 * count, 50));

    const auto itemPicture = picture (BinaryData::subLayerChooserItem_png, BinaryData::subLayerChooserItem_pngSize);
    const auto separatorPicture = picture (BinaryData::subLayerChooserSeparator_png, BinaryData::subLayerChooserSeparator_pngSize);
    const auto clear = juce::Colours::transparentBlack;
    for (int i = 0; i < count; ++i)
    {
        auto* button = new SxImageButton (chooserButtonName + juce::String (i));
        button->setImages (false, true, false, itemPicture, 1.0f, clear, itemPicture, 1.0f, juce::Colours::white.withAlpha (0.1f),
                           itemPicture, 1.0f, juce::Colours::white.withAlpha (0.2f));
        button->addListener (this);
        // Effects the target cannot take stay in the list but cannot be chosen.
        button->setEnabled (canLayerAcceptSubLayer (row->getLayer(), *prototypes[(size_t) i]));
        subLayerChooserContent->addAndMakeVisible (button);
        button->setBounds (0, 37 * i, 230, 32);

        auto* label = new SxLabel (juce::String (chooserButtonName) + "Label" + juce::String (i), prototypes[(size_t) i]->getTypeName());
        label->setFont (juce::Font (14.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        // The label covers its button, so clicks have to pass through it.
        label->setInterceptsMouseClicks (false, false);
        subLayerChooserContent->addAndMakeVisible (label);
        label->setBounds (0, 37 * i, 230, 32);

        auto* separator = new SxImageComponent ({});
        separator->setImage (separatorPicture, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        subLayerChooserContent->addAndMakeVisible (separator);
        separator->setBounds (3, 37 * i + 37, 224, 1);
    }

    auto& toolkit = ToolkitHost::get();
    auto* window = toolkit.mainWindow();
    if (window == nullptr)
        window = getTopLevelComponent();
    // The button's bounds are relative to its parent, so they are converted from there into the
    // window's coordinates, in which the box is placed.
    const auto target = window->getLocalArea (addSubLayerButton->getParentComponent(), addSubLayerButton->getBounds());
    subLayerChooser = std::make_unique<SxCallOutBox> (*subLayerChooserContent, target, window, false);
    toolkit.beginModalPanel (subLayerChooser.get(), false);
}

void LayerController::subLayerChosen (int index)
{
    closeSubLayerChooser();
    const auto prototypes = gSubLayerEffectRegistry.getPrototypes();
    // Looked up again because the selection may have changed since the chooser opened.
    LayerItem* row = subLayerTargetRow();
    if (row == nullptr || index < 0 || index >= (int) prototypes.size())
        return;

    auto clone = prototypes[(size_t) index]->clone();
    // An effect of another type is dropped here, before it reaches the row.
    if (dynamic_cast<SubLayer*> (clone.get()) == nullptr)
        return;
    Layer& sub = *clone;
    // If the row refuses the effect, nothing is selected, announced or recorded.
    if (auto* subRow = row->insertSubLayer (std::move (clone), -1))
    {
        selectItem (subRow, false, false);
        sub.notifyChanged();
        resized();
        host.recordUndoState();
    }
}

void LayerController::duplicateSubRow (SubLayerItem* subRow)
{
    // Ensures that the sub-row is the only selection and that its parent still takes sub-layers.
    if (subLayerTargetRow() == nullptr)
        return;
    auto& parentRow = subRow->getParentRow();
    auto clone = copyOfLayer (subRow->getLayer());
    if (dynamic_cast<SubLayer*> (clone.get()) == nullptr)
        return;
    Layer& copy = *clone;
    if (auto* copyRow = parentRow.insertSubLayer (std::move (clone), parentRow.indexOfSubRow (subRow)))
    {
        selectItem (copyRow, false, false);
        copy.notifyChanged();
        resized();
        host.recordUndoState();
    }
}

void LayerController::removeSubRow (SubLayerItem* subRow)
{
    auto& parentRow = subRow->getParentRow();
    Layer& parentLayer = parentRow.getLayer();
    // Taken while the sub-row still exists; the choice of the next selection needs it.
    const int index = parentRow.indexOfSubRow (subRow);

    subRow->getLayer().destroyControls();
    if (delegate != nullptr)
        delegate->layerSelected (nullptr);
    subRow->getLayer().setSelected (false);
    // Clears the pointers to the sub-row and writes to its flag, so it has to run before the row
    // goes.
    forgetSubRowDrag();
    auto removed = parentRow.takeSubRow (subRow);
    removed.reset();

    const auto& left = parentRow.getSubRows();
    // The sub-row that moved into the free index is selected, or the last one: removing index 2 of
    // three selects index 1. With none left the parent is selected.
    if (! left.empty())
        selectItem (left[(size_t) juce::jmin (index, (int) left.size() - 1)], false, false);
    else
        selectItem (&parentRow, false, false);
    // The parent's picture still contains the removed effect and has to be rendered again. The
    // layer is used here, not the row, which rebuild() replaces next.
    layerManager->invalidateLayer (&parentLayer, true);
    rebuild();
    tellListeners (nullptr);
}

void LayerController::forgetSubRowDrag()
{
    // The sub-row must still exist at this point.
    if (subDragRow != nullptr)
        subDragRow->dragging = false;
    subDragRow = nullptr;
    subDragParent = nullptr;
    subDragIndex = -1;
    subDragMoved = false;
    if (scroller != nullptr && ! scroller->dragScrollEnabled)
    {
        scroller->dragScrollEnabled = true;
        scroller->abandonDragScroll();
    }
}

void LayerController::pressSubRow (SubLayerItem* subRow, const juce::MouseEvent& e)
{
    // Selected at the press, even if no drag follows.
    selectItem (subRow, false, true);
    auto& parentRow = subRow->getParentRow();
    auto* container = parentRow.getSubRowContainer();
    if (container == nullptr)
        return;
    subDragRow = subRow;
    subDragParent = &parentRow;
    // releaseSubRow compares with this index to see whether the order changed.
    subDragIndex = parentRow.indexOfSubRow (subRow);
    subDragPressY = e.getEventRelativeTo (container).getPosition().y;
    // Keeps the row from jumping to the pointer: pressed at 57 with its top at 41, the grab is 16,
    // so a pointer at 80 puts the top at 64.
    subDragGrab = subDragPressY - subRow->getY();
    // The list stays put while a sub-row moves.
    if (scroller != nullptr)
        scroller->dragScrollEnabled = false;
}

void LayerController::dragSubRow (const juce::MouseEvent& e)
{
    auto* container = subDragParent->getSubRowContainer();
    const auto& subRows = subDragParent->getSubRows();
    const int y = e.getEventRelativeTo (container).getPosition().y;
    // A lone sub-row has nowhere to go, and movements under 4 pixels still count as a click until
    // a drag has begun.
    if (subRows.size() < 2 || (! subDragMoved && std::abs (y - subDragPressY) < 4))
        return;
    subDragMoved = true;
    subDragRow->dragging = true;
    subDragParent->getSubRowAnimator().cancelAnimation (subDragRow, false);

    // Only among the sub-rows of its own kind: the last of them is drawn highest.
    const int kind = subDragRow->getLayer().getSubLayerKind();
    // Both start outside any real position, so the first slot found sets them both.
    int top = 100000, bottom = -100000;
    for (auto* other : subRows)
        if (other->getLayer().getSubLayerKind() == kind)
        {
            const int slotY = subDragParent->subRowSlotY (subDragParent->indexOfSubRow (other));
            top = juce::jmin (top, slotY);
            bottom = juce::jmax (bottom, slotY);
        }
    subDragRow->setPositioner (nullptr);
    // With slots of this kind at 0, 41 and 82, a drag to 100 stops at 82.
    subDragRow->setTopLeftPosition (subDragRow->getX(), juce::jlimit (top, bottom, y - subDragGrab));
    subDragRow->toFront (false);
    subDragParent->moveSubRow (subDragRow, subDragParent->findSubRowDropIndex (subDragRow));
}

void LayerController::releaseSubRow()
{
    // Copied first, because forgetSubRowDrag clears both members.
    auto* subRow = subDragRow;
    auto* parentRow = subDragParent;
    // A plain click, or a drag that ends where it began, causes neither a render notice nor an
    // undo step.
    const bool changed = parentRow->indexOfSubRow (subRow) != subDragIndex;
    forgetSubRowDrag();
    parentRow->animateSubRows();
    if (changed)
    {
        subRow->getLayer().notifyChanged();
        host.recordUndoState();
    }
}
