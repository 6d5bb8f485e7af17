// The one list of everything the content step generates. To add a picture or an archive
// entry, write its generator (a function from a seed to the file's bytes), declare it here
// and add one row below; see content/README.md.

#include "content/generator/BrushSheets.h"
#include "content/generator/ContentRegistry.h"
#include "content/generator/Edges.h"
#include "content/generator/Overlays.h"
#include "foundation/data/ResourceArchiveNames.h"

// The generators are declared here by hand, so the compiler cannot compare them with their
// definitions: a name or parameter list that differs shows up as an unresolved symbol when
// linking. A definition must also have external linkage, which is why ChooserArtwork.cpp closes
// its unnamed namespace before its generators begin. This one makes icon.png, the only embedded
// row whose last field, by name, is true.
juce::MemoryBlock drawAppIcon (uint32_t seed);
// The two Over chevrons belong with drawChevronRight and drawChevronLeft further down. Their rows
// add a shell prefix to the file name: shellChevronRightOver.png and shellChevronLeftOver.png.
juce::MemoryBlock drawChevronRightOver (uint32_t seed);
juce::MemoryBlock drawChevronLeftOver (uint32_t seed);
// The page number is written plainly in the function name but with two digits in the file name, so
// drawWizardPage1 fills quellaroWizardPage_01.png. The four rows pass seed 0, so nothing in the
// seed tells the pages apart; each page has its own function.
juce::MemoryBlock drawWizardPage1 (uint32_t seed);
juce::MemoryBlock drawWizardPage2 (uint32_t seed);
juce::MemoryBlock drawWizardPage3 (uint32_t seed);
juce::MemoryBlock drawWizardPage4 (uint32_t seed);
// One picture marks the current page and one the others. They are two files with fixed content, so
// a change of size in one has to be matched in the other if they are to be swapped in place.
juce::MemoryBlock drawWizardMarkerCurrent (uint32_t seed);
juce::MemoryBlock drawWizardMarkerOther (uint32_t seed);
// This and drawCanvasMedium are the two declarations in this list that feed the archive table
// instead of the embedded pictures. It is defined in CanvasTextures.cpp and draws a 1024-pixel
// height map with a thread every 8 pixels, which makes 128 threads across. Its row passes seed
// 1101, and here the seed matters: it drives both the weave and the noise.
juce::MemoryBlock drawCanvasLarge (uint32_t seed);
// The finer ground: a spacing of 7 pixels gives 1024 / 7 = 146.3, which the height map brings to
// an even 146 threads so that the picture still tiles. Its slub strength is 0.3 against 0.14 for
// the large canvas, so its threads thicken and thin more. Its row passes seed 1102.
juce::MemoryBlock drawCanvasMedium (uint32_t seed);
// Its row has a seed of its own, outside the run that starts at 2000 with the activity wheel.
juce::MemoryBlock drawSliderKnob (uint32_t seed);
// From here to drawRebuildBarPressed the declarations stand in the same order as their rows, and
// the seeds count up with them from 2000 to 2035. A picture added in the middle should take an
// unused seed rather than shift the later ones, because a new seed can change the bytes of any
// generator that draws on it.
juce::MemoryBlock drawActivityWheel (uint32_t seed);
// The still wheel is a separate file with its own seed, 2001, not a frame taken from
// activityWheel.png. Since the two seeds differ, the pictures cannot count on equal random
// details.
juce::MemoryBlock drawActivityWheelStill (uint32_t seed);
// The two menu button pictures take seeds 2002 and 2003 and differ by function, not by a
// parameter, so each state needs both a declaration and a row.
juce::MemoryBlock drawMenuButtonClear (uint32_t seed);
juce::MemoryBlock drawMenuButtonPad (uint32_t seed);
juce::MemoryBlock drawNotifyBadge (uint32_t seed);
// Six pill pieces, outline then filled, each as left, middle and right. The seeds follow that
// order as 2005 + 3 x filled + position: the filled middle is 2005 + 3 + 1 = 2009.
juce::MemoryBlock drawPillOutlineLeft (uint32_t seed);
juce::MemoryBlock drawPillOutlineMiddle (uint32_t seed);
juce::MemoryBlock drawPillOutlineRight (uint32_t seed);
// The filled pieces repeat the left, middle, right order of the outline ones. Each name pairs with
// the outline piece at the same position, so the two sets have to keep matching sizes if one is to
// replace the other.
juce::MemoryBlock drawPillFilledLeft (uint32_t seed);
juce::MemoryBlock drawPillFilledMiddle (uint32_t seed);
juce::MemoryBlock drawPillFilledRight (uint32_t seed);
// The nine panel pieces form a grid of title, body and bottom rows by left, middle and right
// columns. Their seeds are 2011 + 3 x row + column, so the body middle is 2011 + 3 + 1 = 2015 and
// the bottom right is 2011 + 6 + 2 = 2019.
juce::MemoryBlock drawPanelTitleLeft (uint32_t seed);
juce::MemoryBlock drawPanelTitleMiddle (uint32_t seed);
juce::MemoryBlock drawPanelTitleRight (uint32_t seed);
juce::MemoryBlock drawPanelBodyLeft (uint32_t seed);
juce::MemoryBlock drawPanelBodyMiddle (uint32_t seed);
juce::MemoryBlock drawPanelBodyRight (uint32_t seed);
juce::MemoryBlock drawPanelBottomLeft (uint32_t seed);
juce::MemoryBlock drawPanelBottomMiddle (uint32_t seed);
juce::MemoryBlock drawPanelBottomRight (uint32_t seed);
// The two insets are not part of the nine-piece grid; they follow it with seeds 2020 and 2021.
juce::MemoryBlock drawPanelTopInset (uint32_t seed);
juce::MemoryBlock drawPanelCentreInset (uint32_t seed);
// Declared away from the two activity wheels because the list follows the seeds, and this picture
// has 2022.
juce::MemoryBlock drawActivityBackground (uint32_t seed);
juce::MemoryBlock drawSliderCentreMark (uint32_t seed);
juce::MemoryBlock drawTabTitleBubble (uint32_t seed);
// The home tab comes as an outline and a filled picture, seeds 2025 and 2026, with one generator
// for each state.
juce::MemoryBlock drawHomeTabOutline (uint32_t seed);
juce::MemoryBlock drawHomeTabFilled (uint32_t seed);
juce::MemoryBlock drawToolSeparator (uint32_t seed);
juce::MemoryBlock drawItemHighlight (uint32_t seed);
juce::MemoryBlock drawItemSeparator (uint32_t seed);
// Blue and light blue are rows 2030 and 2031. The third Done button, drawDoneButtonDark, is
// declared after the chooser pictures and has seed 2126.
juce::MemoryBlock drawDoneButtonBlue (uint32_t seed);
juce::MemoryBlock drawDoneButtonLightBlue (uint32_t seed);
// The unchecked box comes before the checked one, both here and in the table. The two functions
// have the same type, so if they were swapped in the rows the code would still compile and the
// boxes would show the wrong state.
juce::MemoryBlock drawCheckboxUnchecked (uint32_t seed);
juce::MemoryBlock drawCheckboxChecked (uint32_t seed);
// The last two pictures of the run from 2000, with seeds 2034 and 2035. The next seed used is
// 2100, so there is a gap for further pictures here.
juce::MemoryBlock drawRebuildBar (uint32_t seed);
juce::MemoryBlock drawRebuildBarPressed (uint32_t seed);
// The sixteen segment pieces are thin calls to drawSegmentPiece in ChooserArtwork.cpp. Their seeds
// are 2100 + 8 for the taller size + 4 for filled + the shape from 0 to 3: the filled divider of
// size 27 is 2100 + 8 + 4 + 2 = 2114. Those functions ignore the seed, so changing it leaves the
// pictures as they are; a new look has to come from the drawing code.
juce::MemoryBlock drawSegment22LeftEndOutline (uint32_t seed);
juce::MemoryBlock drawSegment22RulesOutline (uint32_t seed);
juce::MemoryBlock drawSegment22DividerOutline (uint32_t seed);
juce::MemoryBlock drawSegment22RightEndOutline (uint32_t seed);
// The filled pieces use the same shape numbers as the outline ones. The filled rules and filled
// divider come out identical, yet both keep a row, so that every outline file has a filled
// partner.
juce::MemoryBlock drawSegment22LeftEndFilled (uint32_t seed);
juce::MemoryBlock drawSegment22RulesFilled (uint32_t seed);
juce::MemoryBlock drawSegment22DividerFilled (uint32_t seed);
juce::MemoryBlock drawSegment22RightEndFilled (uint32_t seed);
// The taller set repeats the eight pieces at 54 pixels instead of 44. The width stays at 12, and
// so do the corner radius and the rule thickness; only the height passed in differs.
juce::MemoryBlock drawSegment27LeftEndOutline (uint32_t seed);
juce::MemoryBlock drawSegment27RulesOutline (uint32_t seed);
juce::MemoryBlock drawSegment27DividerOutline (uint32_t seed);
juce::MemoryBlock drawSegment27RightEndOutline (uint32_t seed);
juce::MemoryBlock drawSegment27LeftEndFilled (uint32_t seed);
juce::MemoryBlock drawSegment27RulesFilled (uint32_t seed);
juce::MemoryBlock drawSegment27DividerFilled (uint32_t seed);
juce::MemoryBlock drawSegment27RightEndFilled (uint32_t seed);
// The two rules share one helper and differ in their gradient colours. Both come out 224 pixels
// wide and 4 high, while the strip background below is 216 by 48, so the three are not the same
// width.
juce::MemoryBlock drawStripTopRule (uint32_t seed);
juce::MemoryBlock drawStripBottomRule (uint32_t seed);
juce::MemoryBlock drawStripBackground (uint32_t seed);
// The four arrows are one chevron in two directions and two colours, on a 60 by 60 picture. The
// right-hand ones are exact mirror images, so a change to the shape reaches all four.
juce::MemoryBlock drawStripArrowLeft (uint32_t seed);
juce::MemoryBlock drawStripArrowLeftGrey (uint32_t seed);
juce::MemoryBlock drawStripArrowRight (uint32_t seed);
juce::MemoryBlock drawStripArrowRightGrey (uint32_t seed);
// The slot picture is 116 by 116 and its 96-pixel opening stays transparent apart from the plus,
// so whatever is drawn behind it shows through.
juce::MemoryBlock drawEmptyImageSlot (uint32_t seed);
// A 46 by 46 picture whose grey disc is half transparent, which lets its own shadow and the
// picture beneath show through it.
juce::MemoryBlock drawCloseBadge (uint32_t seed);
// The picture is 472 by 338, but the panel inside it is 434 by 298; the rest is margin for the
// shadow. Code that places content on it has to allow for 19 pixels at the sides and 20 above and
// below.
juce::MemoryBlock drawFadeMessagePanel (uint32_t seed);
// Ends the second seed run, at 2126. The rows after it in the embedded table pass seed 0.
juce::MemoryBlock drawDoneButtonDark (uint32_t seed);
// Declared without a body, so the file that defines it must also instantiate the eight versions
// used below, or linking fails. The rows fix the meaning of side: 0 to 3 are the corners top left,
// top right, bottom left and bottom right, and 4 to 7 are the edges top, bottom, left and right. A
// ninth value needs both a row here and an instantiation there.
template <int side> juce::MemoryBlock drawDocumentShadow (uint32_t seed);
juce::MemoryBlock drawDragImageHere (uint32_t seed);
// From here to drawGripDot the rows put shell in front of the file name, as in
// shellTopBarShadow.png. The function names leave the prefix out, so search the table for the
// generator when looking for the file it fills.
juce::MemoryBlock drawTopBarShadow (uint32_t seed);
juce::MemoryBlock drawPictureIcon (uint32_t seed);
// The file name is shorter than the function name here: this one fills shellSaveIcon.png.
juce::MemoryBlock drawSaveTrayIcon (uint32_t seed);
juce::MemoryBlock drawCropIcon (uint32_t seed);
// Undo and redo are two functions and two files. Nothing in the table makes one the mirror of the
// other, so a change to one has to be checked against the other.
juce::MemoryBlock drawUndoIcon (uint32_t seed);
juce::MemoryBlock drawRedoIcon (uint32_t seed);
juce::MemoryBlock drawZoomInIcon (uint32_t seed);
juce::MemoryBlock drawZoomOutIcon (uint32_t seed);
juce::MemoryBlock drawInfoIcon (uint32_t seed);
juce::MemoryBlock drawFlowerIcon (uint32_t seed);
juce::MemoryBlock drawBellIcon (uint32_t seed);
// Fills shellDiceIcon.png, which is separate from the three button states declared next.
juce::MemoryBlock drawDiceIcon (uint32_t seed);
// Normal, over and down are three states of one dice button, each with its own file. All three
// rows pass seed 0, so they differ only by what their functions draw.
juce::MemoryBlock drawDiceNormal (uint32_t seed);
juce::MemoryBlock drawDiceOver (uint32_t seed);
juce::MemoryBlock drawDiceDown (uint32_t seed);
// The plain chevrons; the versions for the mouse being over them are declared near the top of this
// list.
juce::MemoryBlock drawChevronRight (uint32_t seed);
juce::MemoryBlock drawChevronLeft (uint32_t seed);
juce::MemoryBlock drawResizerBar (uint32_t seed);
juce::MemoryBlock drawGripDot (uint32_t seed);
// The second state of this tool is called Active, while the placement tool below calls its second
// state Down. The file names follow the function names in both cases, so keep the two words apart
// when adding a row.
juce::MemoryBlock drawPanToolNormal (uint32_t seed);
juce::MemoryBlock drawPanToolActive (uint32_t seed);
juce::MemoryBlock drawPlacementToolNormal (uint32_t seed);
juce::MemoryBlock drawPlacementToolDown (uint32_t seed);
juce::MemoryBlock drawResetPlacement (uint32_t seed);
// The two pictures show the two settings of one switch, normal and inverted, not a pressed state.
juce::MemoryBlock drawInverseEdgeNormal (uint32_t seed);
juce::MemoryBlock drawInverseEdgeInverted (uint32_t seed);
juce::MemoryBlock drawCropApplyNormal (uint32_t seed);
juce::MemoryBlock drawCropApplyDown (uint32_t seed);
// The four crop corners are four plain functions, unlike the document shadow, which picks its
// corner with a template number. The order is the same in both: top left, top right, bottom left,
// bottom right.
juce::MemoryBlock drawCropCornerTopLeft (uint32_t seed);
juce::MemoryBlock drawCropCornerTopRight (uint32_t seed);
juce::MemoryBlock drawCropCornerBottomLeft (uint32_t seed);
juce::MemoryBlock drawCropCornerBottomRight (uint32_t seed);
// Linked and unlinked are separate files, so the table has a row for each state.
juce::MemoryBlock drawLinkLinked (uint32_t seed);
juce::MemoryBlock drawLinkUnlinked (uint32_t seed);
// Two choices make four pictures: brush on or off, and button normal or down. A new state would
// need a picture for both on and off.
juce::MemoryBlock drawBrushOnNormal (uint32_t seed);
juce::MemoryBlock drawBrushOnDown (uint32_t seed);
juce::MemoryBlock drawBrushOffNormal (uint32_t seed);
juce::MemoryBlock drawBrushOffDown (uint32_t seed);
juce::MemoryBlock drawEllipseToolNormal (uint32_t seed);
juce::MemoryBlock drawEllipseToolDown (uint32_t seed);
// Adding and removing an ellipse have one picture each, with no down state, unlike the ellipse
// tool above them.
juce::MemoryBlock drawAddEllipse (uint32_t seed);
juce::MemoryBlock drawRemoveEllipse (uint32_t seed);
juce::MemoryBlock drawPaletteRandomNormal (uint32_t seed);
juce::MemoryBlock drawPaletteRandomDown (uint32_t seed);
// The second state is named Selected here, because a tab stays chosen after the click, whereas
// Down names a button being held.
juce::MemoryBlock drawAdjustTabNormal (uint32_t seed);
juce::MemoryBlock drawAdjustTabSelected (uint32_t seed);
juce::MemoryBlock drawTextAlignLeft (uint32_t seed);
juce::MemoryBlock drawTextAlignCentre (uint32_t seed);
juce::MemoryBlock drawTextAlignRight (uint32_t seed);
// Four layer buttons follow, each with a normal picture and a Pressed one. The file name is the
// function name without draw and with a small first letter, so drawLayersAddButtonPressed fills
// layersAddButtonPressed.png.
juce::MemoryBlock drawLayersAddButton (uint32_t seed);
juce::MemoryBlock drawLayersAddButtonPressed (uint32_t seed);
juce::MemoryBlock drawLayersRemoveButton (uint32_t seed);
juce::MemoryBlock drawLayersRemoveButtonPressed (uint32_t seed);
juce::MemoryBlock drawLayersDuplicateButton (uint32_t seed);
juce::MemoryBlock drawLayersDuplicateButtonPressed (uint32_t seed);
juce::MemoryBlock drawLayersAddEffectButton (uint32_t seed);
juce::MemoryBlock drawLayersAddEffectButtonPressed (uint32_t seed);
// Row backgrounds come in selected and normal pairs for layers, for layer modes and for
// sub-layers. They are six separate generators, so a change to the selected look has to be made
// for all three kinds of row.
juce::MemoryBlock drawLayerRowSelected (uint32_t seed);
juce::MemoryBlock drawLayerRowNormal (uint32_t seed);
// The visible and hidden dots have a third companion, drawLayerDimmedDot, declared after the
// sub-layer rows.
juce::MemoryBlock drawLayerVisibleDot (uint32_t seed);
juce::MemoryBlock drawLayerHiddenDot (uint32_t seed);
juce::MemoryBlock drawLayerLock (uint32_t seed);
juce::MemoryBlock drawLayerNamePill (uint32_t seed);
juce::MemoryBlock drawLayerDragShadow (uint32_t seed);
juce::MemoryBlock drawLayerModeRowSelected (uint32_t seed);
juce::MemoryBlock drawLayerModeRowNormal (uint32_t seed);
juce::MemoryBlock drawSubLayerRowSelected (uint32_t seed);
juce::MemoryBlock drawSubLayerRowNormal (uint32_t seed);
// The third state of the dot, next to visible and hidden.
juce::MemoryBlock drawLayerDimmedDot (uint32_t seed);
juce::MemoryBlock drawSubLayerChooserItem (uint32_t seed);
juce::MemoryBlock drawSubLayerChooserSeparator (uint32_t seed);
juce::MemoryBlock drawLayerSourceButton (uint32_t seed);
juce::MemoryBlock drawLayerSourceButtonPressed (uint32_t seed);
// The tool's normal picture has no suffix: sourceWizardTool.png is the normal state and
// sourceWizardToolDown.png the held one.
juce::MemoryBlock drawSourceWizardTool (uint32_t seed);
juce::MemoryBlock drawSourceWizardToolDown (uint32_t seed);
// The thumbnail chooser's pictures (ImageListArtwork.cpp).
juce::MemoryBlock drawImageListPlaceholder (uint32_t seed);
// The chooser's frame and the frame of a single item are different pictures with similar names:
// imageListChooserFrame.png and imageListItemFrame.png. Both functions have the same type, so the
// compiler would not notice if the two were swapped in the rows.
juce::MemoryBlock drawImageListChooserFrame (uint32_t seed);
juce::MemoryBlock drawImageListItemFrame (uint32_t seed);
juce::MemoryBlock drawImageListBadge (uint32_t seed);
juce::MemoryBlock drawImageListSelectionFrame (uint32_t seed);
juce::MemoryBlock drawImageListShadow (uint32_t seed);
juce::MemoryBlock drawImageListClose (uint32_t seed);
juce::MemoryBlock drawImageListClosePressed (uint32_t seed);
// The Style Browser's pictures (PresetBrowserArtwork.cpp).
juce::MemoryBlock drawPresetTileFrame (uint32_t seed);
juce::MemoryBlock drawPresetDelete (uint32_t seed);
// On and off are two files, so the star or mark shown depends on which name is loaded, not on any
// colouring at run time in this table.
juce::MemoryBlock drawPresetFavouriteOn (uint32_t seed);
juce::MemoryBlock drawPresetFavouriteOff (uint32_t seed);
juce::MemoryBlock drawPresetLayerBadge (uint32_t seed);
// The tabs come in four pictures, ordinary or last and plain or selected, and drawPresetTabBar
// adds the bar. The last tab has its own pair, so a change to the selected look has to be made
// twice.
juce::MemoryBlock drawPresetTab (uint32_t seed);
juce::MemoryBlock drawPresetTabSelected (uint32_t seed);
juce::MemoryBlock drawPresetTabLast (uint32_t seed);
juce::MemoryBlock drawPresetTabLastSelected (uint32_t seed);
juce::MemoryBlock drawPresetTabBar (uint32_t seed);
// The first flag picks the direction and the second the pressed state, so <false, true> is
// presetArrowLeftPressed.png. Both are bool, so swapped arguments would compile and give the wrong
// picture. As with the document shadow, the defining file has to instantiate all four
// combinations.
template <bool right, bool pressed> juce::MemoryBlock drawPresetStripArrow (uint32_t seed);
// One flag, with false for presetArrowDown.png and true for presetArrowUp.png. The table lists
// down first, so read the flag and not the position.
template <bool up> juce::MemoryBlock drawPresetSlideArrow (uint32_t seed);
// Add, remove and randomize each have a normal and a pressed picture. These six close the embedded
// list, so a further picture for this browser is declared here and given a row at the end of that
// table.
juce::MemoryBlock drawPresetAdd (uint32_t seed);
juce::MemoryBlock drawPresetAddPressed (uint32_t seed);
juce::MemoryBlock drawPresetRemove (uint32_t seed);
juce::MemoryBlock drawPresetRemovePressed (uint32_t seed);
juce::MemoryBlock drawPresetRandomize (uint32_t seed);
juce::MemoryBlock drawPresetRandomizePressed (uint32_t seed);

// Hands out the table of pictures, each row holding a file name, a seed, a generator and the by
// name flag. The rows only name their generators; nothing is drawn until a caller runs one with
// the seed of its row.
const std::vector<EmbeddedPictureItem>& getEmbeddedPictureItems()
{
    // Built on the first call and then kept for the life of the process. The language makes that
    // first construction happen once even if several threads arrive together. The fields are
    // filled by position, so a new field in EmbeddedPictureItem has to be added at a matching
    // place in these rows.
    static const std::vector<EmbeddedPictureItem> items {
        // file name          seed        generator     by name
        { "icon.png",         0x51C4D4u,  drawAppIcon,  true },
        { "sliderKnob.png",   0x4B4E4F42u, drawSliderKnob, false },
        { "activityWheel.png", 2000u, drawActivityWheel, false },
        { "activityWheelStill.png", 2001u, drawActivityWheelStill, false },
        { "menuButtonClear.png", 2002u, drawMenuButtonClear, false },
        { "menuButtonPad.png", 2003u, drawMenuButtonPad, false },
        { "notifyBadge.png", 2004u, drawNotifyBadge, false },
        { "pillOutlineLeft.png", 2005u, drawPillOutlineLeft, false },
        { "pillOutlineMiddle.png", 2006u, drawPillOutlineMiddle, false },
        { "pillOutlineRight.png", 2007u, drawPillOutlineRight, false },
        { "pillFilledLeft.png", 2008u, drawPillFilledLeft, false },
        { "pillFilledMiddle.png", 2009u, drawPillFilledMiddle, false },
        { "pillFilledRight.png", 2010u, drawPillFilledRight, false },
        { "panelTitleLeft.png", 2011u, drawPanelTitleLeft, false },
        { "panelTitleMiddle.png", 2012u, drawPanelTitleMiddle, false },
        { "panelTitleRight.png", 2013u, drawPanelTitleRight, false },
        { "panelBodyLeft.png", 2014u, drawPanelBodyLeft, false },
        { "panelBodyMiddle.png", 2015u, drawPanelBodyMiddle, false },
        { "panelBodyRight.png", 2016u, drawPanelBodyRight, false },
        { "panelBottomLeft.png", 2017u, drawPanelBottomLeft, false },
        { "panelBottomMiddle.png", 2018u, drawPanelBottomMiddle, false },
        { "panelBottomRight.png", 2019u, drawPanelBottomRight, false },
        { "panelTopInset.png", 2020u, drawPanelTopInset, false },
        { "panelCentreInset.png", 2021u, drawPanelCentreInset, false },
        { "activityBackground.png", 2022u, drawActivityBackground, false },
        { "sliderCentreMark.png", 2023u, drawSliderCentreMark, false },
        { "tabTitleBubble.png", 2024u, drawTabTitleBubble, false },
        { "homeTabOutline.png", 2025u, drawHomeTabOutline, false },
        { "homeTabFilled.png", 2026u, drawHomeTabFilled, false },
        { "toolSeparator.png", 2027u, drawToolSeparator, false },
        { "itemHighlight.png", 2028u, drawItemHighlight, false },
        { "itemSeparator.png", 2029u, drawItemSeparator, false },
        { "doneButtonBlue.png", 2030u, drawDoneButtonBlue, false },
        { "doneButtonLightBlue.png", 2031u, drawDoneButtonLightBlue, false },
        { "checkboxUnchecked.png", 2032u, drawCheckboxUnchecked, false },
        { "checkboxChecked.png", 2033u, drawCheckboxChecked, false },
        { "rebuildBar.png", 2034u, drawRebuildBar, false },
        { "rebuildBarPressed.png", 2035u, drawRebuildBarPressed, false },
        { "segment22LeftEndOutline.png", 2100u, drawSegment22LeftEndOutline, false },
        { "segment22RulesOutline.png", 2101u, drawSegment22RulesOutline, false },
        { "segment22DividerOutline.png", 2102u, drawSegment22DividerOutline, false },
        { "segment22RightEndOutline.png", 2103u, drawSegment22RightEndOutline, false },
        { "segment22LeftEndFilled.png", 2104u, drawSegment22LeftEndFilled, false },
        { "segment22RulesFilled.png", 2105u, drawSegment22RulesFilled, false },
        { "segment22DividerFilled.png", 2106u, drawSegment22DividerFilled, false },
        { "segment22RightEndFilled.png", 2107u, drawSegment22RightEndFilled, false },
        { "segment27LeftEndOutline.png", 2108u, drawSegment27LeftEndOutline, false },
        { "segment27RulesOutline.png", 2109u, drawSegment27RulesOutline, false },
        { "segment27DividerOutline.png", 2110u, drawSegment27DividerOutline, false },
        { "segment27RightEndOutline.png", 2111u, drawSegment27RightEndOutline, false },
        { "segment27LeftEndFilled.png", 2112u, drawSegment27LeftEndFilled, false },
        { "segment27RulesFilled.png", 2113u, drawSegment27RulesFilled, false },
        { "segment27DividerFilled.png", 2114u, drawSegment27DividerFilled, false },
        { "segment27RightEndFilled.png", 2115u, drawSegment27RightEndFilled, false },
        { "stripTopRule.png", 2116u, drawStripTopRule, false },
        { "stripBottomRule.png", 2117u, drawStripBottomRule, false },
        { "stripBackground.png", 2118u, drawStripBackground, false },
        { "stripArrowLeft.png", 2119u, drawStripArrowLeft, false },
        { "stripArrowLeftGrey.png", 2120u, drawStripArrowLeftGrey, false },
        { "stripArrowRight.png", 2121u, drawStripArrowRight, false },
        { "stripArrowRightGrey.png", 2122u, drawStripArrowRightGrey, false },
        { "emptyImageSlot.png", 2123u, drawEmptyImageSlot, false },
        { "closeBadge.png", 2124u, drawCloseBadge, false },
        { "fadeMessagePanel.png", 2125u, drawFadeMessagePanel, false },
        { "doneButtonDark.png", 2126u, drawDoneButtonDark, false },
        { "documentShadowTopLeft.png",     0u, drawDocumentShadow<0>, false },
        { "documentShadowTopRight.png",    0u, drawDocumentShadow<1>, false },
        { "documentShadowBottomLeft.png",  0u, drawDocumentShadow<2>, false },
        { "documentShadowBottomRight.png", 0u, drawDocumentShadow<3>, false },
        { "documentShadowTop.png",         0u, drawDocumentShadow<4>, false },
        { "documentShadowBottom.png",      0u, drawDocumentShadow<5>, false },
        { "documentShadowLeft.png",        0u, drawDocumentShadow<6>, false },
        { "documentShadowRight.png",       0u, drawDocumentShadow<7>, false },
        { "dragImageHere.png",             0u, drawDragImageHere, false },
        { "shellTopBarShadow.png",     0u, drawTopBarShadow, false },
        { "shellPictureIcon.png",      0u, drawPictureIcon, false },
        { "shellSaveIcon.png",         0u, drawSaveTrayIcon, false },
        { "shellCropIcon.png",         0u, drawCropIcon, false },
        { "shellUndoIcon.png",         0u, drawUndoIcon, false },
        { "shellRedoIcon.png",         0u, drawRedoIcon, false },
        { "shellZoomInIcon.png",       0u, drawZoomInIcon, false },
        { "shellZoomOutIcon.png",      0u, drawZoomOutIcon, false },
        { "shellInfoIcon.png",         0u, drawInfoIcon, false },
        { "shellFlowerIcon.png",       0u, drawFlowerIcon, false },
        { "shellBellIcon.png",         0u, drawBellIcon, false },
        { "shellDiceIcon.png",         0u, drawDiceIcon, false },
        { "shellDiceNormal.png",       0u, drawDiceNormal, false },
        { "shellDiceOver.png",         0u, drawDiceOver, false },
        { "shellDiceDown.png",         0u, drawDiceDown, false },
        { "shellChevronRight.png",     0u, drawChevronRight, false },
        { "shellChevronLeft.png",      0u, drawChevronLeft, false },
        { "shellChevronRightOver.png", 0u, drawChevronRightOver, false },
        { "shellChevronLeftOver.png",  0u, drawChevronLeftOver, false },
        { "quellaroWizardPage_01.png", 0u, drawWizardPage1, false },
        { "quellaroWizardPage_02.png", 0u, drawWizardPage2, false },
        { "quellaroWizardPage_03.png", 0u, drawWizardPage3, false },
        { "quellaroWizardPage_04.png", 0u, drawWizardPage4, false },
        { "wizardMarkerCurrent.png",   0u, drawWizardMarkerCurrent, false },
        { "wizardMarkerOther.png",     0u, drawWizardMarkerOther, false },
        { "shellResizerBar.png",       0u, drawResizerBar, false },
        { "shellGripDot.png",          0u, drawGripDot, false },
        { "panToolNormal.png",             0u, drawPanToolNormal, false },
        { "panToolActive.png",             0u, drawPanToolActive, false },
        { "placementToolNormal.png", 0u, drawPlacementToolNormal, false },
        { "placementToolDown.png", 0u, drawPlacementToolDown, false },
        { "resetPlacement.png", 0u, drawResetPlacement, false },
        { "inverseEdgeNormal.png", 0u, drawInverseEdgeNormal, false },
        { "inverseEdgeInverted.png", 0u, drawInverseEdgeInverted, false },
        { "cropApplyNormal.png", 0u, drawCropApplyNormal, false },
        { "cropApplyDown.png", 0u, drawCropApplyDown, false },
        { "cropCornerTopLeft.png", 0u, drawCropCornerTopLeft, false },
        { "cropCornerTopRight.png", 0u, drawCropCornerTopRight, false },
        { "cropCornerBottomLeft.png", 0u, drawCropCornerBottomLeft, false },
        { "cropCornerBottomRight.png", 0u, drawCropCornerBottomRight, false },
        { "linkLinked.png",               0u, drawLinkLinked, false },
        { "linkUnlinked.png",             0u, drawLinkUnlinked, false },
        { "brushOnNormal.png",            0u, drawBrushOnNormal, false },
        { "brushOnDown.png",              0u, drawBrushOnDown, false },
        { "brushOffNormal.png",           0u, drawBrushOffNormal, false },
        { "brushOffDown.png",             0u, drawBrushOffDown, false },
        { "ellipseToolNormal.png",        0u, drawEllipseToolNormal, false },
        { "ellipseToolDown.png",          0u, drawEllipseToolDown, false },
        { "addEllipse.png",               0u, drawAddEllipse, false },
        { "removeEllipse.png",            0u, drawRemoveEllipse, false },
        { "paletteRandomNormal.png",      0u, drawPaletteRandomNormal, false },
        { "paletteRandomDown.png",        0u, drawPaletteRandomDown, false },
        { "adjustTabNormal.png",          0u, drawAdjustTabNormal, false },
        { "adjustTabSelected.png",        0u, drawAdjustTabSelected, false },
        { "textAlignLeft.png",            0u, drawTextAlignLeft, false },
        { "textAlignCentre.png",          0u, drawTextAlignCentre, false },
        { "textAlignRight.png",           0u, drawTextAlignRight, false },
        { "layersAddButton.png", 0u, drawLayersAddButton, false },
        { "layersAddButtonPressed.png", 0u, drawLayersAddButtonPressed, false },
        { "layersRemoveButton.png", 0u, drawLayersRemoveButton, false },
        { "layersRemoveButtonPressed.png", 0u, drawLayersRemoveButtonPressed, false },
        { "layersDuplicateButton.png", 0u, drawLayersDuplicateButton, false },
        { "layersDuplicateButtonPressed.png", 0u, drawLayersDuplicateButtonPressed, false },
        { "layersAddEffectButton.png", 0u, drawLayersAddEffectButton, false },
        { "layersAddEffectButtonPressed.png", 0u, drawLayersAddEffectButtonPressed, false },
        { "layerRowSelected.png", 0u, drawLayerRowSelected, false },
        { "layerRowNormal.png", 0u, drawLayerRowNormal, false },
        { "layerVisibleDot.png", 0u, drawLayerVisibleDot, false },
        { "layerHiddenDot.png", 0u, drawLayerHiddenDot, false },
        { "layerLock.png", 0u, drawLayerLock, false },
        { "layerNamePill.png", 0u, drawLayerNamePill, false },
        { "layerDragShadow.png", 0u, drawLayerDragShadow, false },
        { "layerModeRowSelected.png", 0u, drawLayerModeRowSelected, false },
        { "layerModeRowNormal.png", 0u, drawLayerModeRowNormal, false },
        { "subLayerRowSelected.png", 0u, drawSubLayerRowSelected, false },
        { "subLayerRowNormal.png", 0u, drawSubLayerRowNormal, false },
        { "layerDimmedDot.png", 0u, drawLayerDimmedDot, false },
        { "subLayerChooserItem.png", 0u, drawSubLayerChooserItem, false },
        { "subLayerChooserSeparator.png", 0u, drawSubLayerChooserSeparator, false },
        { "layerSourceButton.png", 0u, drawLayerSourceButton, false },
        { "layerSourceButtonPressed.png", 0u, drawLayerSourceButtonPressed, false },
        { "sourceWizardTool.png", 0u, drawSourceWizardTool, false },
        { "sourceWizardToolDown.png", 0u, drawSourceWizardToolDown, false },
        // The thumbnail chooser.
        { "imageListPlaceholder.png", 0u, drawImageListPlaceholder, false },
        { "imageListChooserFrame.png", 0u, drawImageListChooserFrame, false },
        { "imageListItemFrame.png", 0u, drawImageListItemFrame, false },
        { "imageListBadge.png", 0u, drawImageListBadge, false },
        { "imageListSelectionFrame.png", 0u, drawImageListSelectionFrame, false },
        { "imageListShadow.png", 0u, drawImageListShadow, false },
        { "imageListClose.png", 0u, drawImageListClose, false },
        { "imageListClosePressed.png", 0u, drawImageListClosePressed, false },
        // The Style Browser.
        { "presetTileFrame.png", 0u, drawPresetTileFrame, false },
        { "presetDelete.png", 0u, drawPresetDelete, false },
        { "presetFavouriteOn.png", 0u, drawPresetFavouriteOn, false },
        { "presetFavouriteOff.png", 0u, drawPresetFavouriteOff, false },
        { "presetLayerBadge.png", 0u, drawPresetLayerBadge, false },
        { "presetTab.png", 0u, drawPresetTab, false },
        { "presetTabSelected.png", 0u, drawPresetTabSelected, false },
        { "presetTabLast.png", 0u, drawPresetTabLast, false },
        { "presetTabLastSelected.png", 0u, drawPresetTabLastSelected, false },
        { "presetTabBar.png", 0u, drawPresetTabBar, false },
        { "presetArrowLeft.png", 0u, drawPresetStripArrow<false, false>, false },
        { "presetArrowLeftPressed.png", 0u, drawPresetStripArrow<false, true>, false },
        { "presetArrowRight.png", 0u, drawPresetStripArrow<true, false>, false },
        { "presetArrowRightPressed.png", 0u, drawPresetStripArrow<true, true>, false },
        { "presetArrowDown.png", 0u, drawPresetSlideArrow<false>, false },
        { "presetArrowUp.png", 0u, drawPresetSlideArrow<true>, false },
        { "presetAdd.png", 0u, drawPresetAdd, false },
        { "presetAddPressed.png", 0u, drawPresetAddPressed, false },
        { "presetRemove.png", 0u, drawPresetRemove, false },
        { "presetRemovePressed.png", 0u, drawPresetRemovePressed, false },
        { "presetRandomize.png", 0u, drawPresetRandomize, false },
        { "presetRandomizePressed.png", 0u, drawPresetRandomizePressed, false },
    };
    // The reference stays valid after the call because the list is static, and callers share one
    // const copy.
    return items;
}

// Hands out the archive's table: the group, the name stored in it, the seed and the generator.
// Several rows can share a seed on purpose. Brush style 0, for instance, uses 1300 for its sheet,
// its atlas, its small sheet and its thumbnail, and the four agree only while that number is the
// same in all of them.
const std::vector<ArchiveEntryItem>& getArchiveEntryItems()
{
    // Seeds follow the template number: 1300 + sheet index, 1400 + overlay index and 1500 + edge
    // index, with 1599 for the thumbnail that stands for no edge. Sheet 8 is therefore 1308,
    // though it sits apart in the abstract group and has no small version. Sheet 11, the depth
    // sheet, has no thumbnail, since it is not a style. An overlay or edge and its thumbnail share
    // both index and seed; change the seed in both rows or the thumbnail may no longer match its
    // picture.
    static const std::vector<ArchiveEntryItem> items {
        // group     stored name                     seed     generator
        { archiveGroups::canvas,  "Canvas/Canvas_Large_t.png",    1101u,   drawCanvasLarge },
        { archiveGroups::canvas,  "Canvas/Canvas_Medium_t.png",   1102u,   drawCanvasMedium },
        { archiveGroups::brushes,         "Brushes/Brushes_05.png", 1300u, drawBrushSheet<0, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Brushes_05_Atlas.plist", 1300u, drawBrushSheet<0, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Brushes_06.png", 1301u, drawBrushSheet<1, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Brushes_06_Atlas.plist", 1301u, drawBrushSheet<1, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Brushes_Design.png", 1302u, drawBrushSheet<2, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Brushes_Design_Atlas.plist", 1302u, drawBrushSheet<2, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_New_Style_1.png", 1303u, drawBrushSheet<3, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_New_Style_1_Atlas.plist", 1303u, drawBrushSheet<3, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_New_Style_2.png", 1304u, drawBrushSheet<4, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_New_Style_2_Atlas.plist", 1304u, drawBrushSheet<4, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_New_Style_Design.png", 1305u, drawBrushSheet<5, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_New_Style_Design_Atlas.plist", 1305u, drawBrushSheet<5, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_Ver_2_1.png", 1306u, drawBrushSheet<6, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_Ver_2_1_Atlas.plist", 1306u, drawBrushSheet<6, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_Ver_2_2.png", 1307u, drawBrushSheet<7, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_Ver_2_2_Atlas.plist", 1307u, drawBrushSheet<7, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_Ver_2_Impression_2.png", 1309u, drawBrushSheet<9, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_Ver_2_Impression_2_Atlas.plist", 1309u, drawBrushSheet<9, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_Ver_2_Impression.png", 1310u, drawBrushSheet<10, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Quellar_Brush_Ver_2_Impression_Atlas.plist", 1310u, drawBrushSheet<10, SheetPart::atlas> },
        { archiveGroups::brushes,         "Brushes/Brushes_Depth.png", 1311u, drawBrushSheet<11, SheetPart::image> },
        { archiveGroups::brushes,         "Brushes/Brushes_Depth_Atlas.plist", 1311u, drawBrushSheet<11, SheetPart::atlas> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Brushes_05.png", 1300u, drawBrushSheet<0, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Brushes_06.png", 1301u, drawBrushSheet<1, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Brushes_Design.png", 1302u, drawBrushSheet<2, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Quellar_Brush_New_Style_1.png", 1303u, drawBrushSheet<3, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Quellar_Brush_New_Style_2.png", 1304u, drawBrushSheet<4, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Quellar_Brush_New_Style_Design.png", 1305u, drawBrushSheet<5, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Quellar_Brush_Ver_2_1.png", 1306u, drawBrushSheet<6, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Quellar_Brush_Ver_2_2.png", 1307u, drawBrushSheet<7, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Quellar_Brush_Ver_2_Impression_2.png", 1309u, drawBrushSheet<9, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Quellar_Brush_Ver_2_Impression.png", 1310u, drawBrushSheet<10, SheetPart::smallImage> },
        { archiveGroups::brushesSmall,   "Brushes_Small/Brushes_Depth.png", 1311u, drawBrushSheet<11, SheetPart::smallImage> },
        { archiveGroups::brushesAbstract,   "Brushes_Abstract/Abstract_01.png", 1308u, drawBrushSheet<8, SheetPart::image> },
        { archiveGroups::brushesAbstract,   "Brushes_Abstract/Abstract_01_atlas.plist", 1308u, drawBrushSheet<8, SheetPart::atlas> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_00.jpg", 1300u, drawBrushStyleThumbnail<0> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_01.jpg", 1301u, drawBrushStyleThumbnail<1> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_02.jpg", 1302u, drawBrushStyleThumbnail<2> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_03.jpg", 1303u, drawBrushStyleThumbnail<3> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_04.jpg", 1304u, drawBrushStyleThumbnail<4> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_05.jpg", 1305u, drawBrushStyleThumbnail<5> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_06.jpg", 1306u, drawBrushStyleThumbnail<6> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_07.jpg", 1307u, drawBrushStyleThumbnail<7> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_08.jpg", 1308u, drawBrushStyleThumbnail<8> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_09.jpg", 1309u, drawBrushStyleThumbnail<9> },
        { archiveGroups::brushStyleThumbnails, "Thumbnail_BrushStrokes/Brush_Style_10.jpg", 1310u, drawBrushStyleThumbnail<10> },
        { archiveGroups::artisticOverlay,   "Artistic_Overlay/Artistic_01.jpg", 1400u, drawOverlay<0, false> },
        { archiveGroups::artisticOverlay,   "Artistic_Overlay/Artistic_02.jpg", 1401u, drawOverlay<1, false> },
        { archiveGroups::artisticOverlay,   "Artistic_Overlay/Artistic_03.jpg", 1402u, drawOverlay<2, false> },
        { archiveGroups::artisticOverlay,   "Artistic_Overlay/Artistic_04.jpg", 1403u, drawOverlay<3, false> },
        { archiveGroups::artisticOverlay,   "Artistic_Overlay/Artistic_05.jpg", 1404u, drawOverlay<4, false> },
        { archiveGroups::artisticOverlayThumbnails, "Thumbnail_Artistic_Overlay/Artistic_01.jpg", 1400u, drawOverlay<0, true> },
        { archiveGroups::artisticOverlayThumbnails, "Thumbnail_Artistic_Overlay/Artistic_02.jpg", 1401u, drawOverlay<1, true> },
        { archiveGroups::artisticOverlayThumbnails, "Thumbnail_Artistic_Overlay/Artistic_03.jpg", 1402u, drawOverlay<2, true> },
        { archiveGroups::artisticOverlayThumbnails, "Thumbnail_Artistic_Overlay/Artistic_04.jpg", 1403u, drawOverlay<3, true> },
        { archiveGroups::artisticOverlayThumbnails, "Thumbnail_Artistic_Overlay/Artistic_05.jpg", 1404u, drawOverlay<4, true> },
        { archiveGroups::edges,              "Edges/Brushed_Edge_01.jpg", 1500u, drawEdge<0, false> },
        { archiveGroups::edges,              "Edges/Brushed_Edge_02.jpg", 1501u, drawEdge<1, false> },
        { archiveGroups::edges,              "Edges/Dry_Brush_Edge.jpg", 1502u, drawEdge<2, false> },
        { archiveGroups::edges,              "Edges/Torn_Paper_Edge.jpg", 1503u, drawEdge<3, false> },
        { archiveGroups::edges,              "Edges/Soft_Vignette.jpg", 1504u, drawEdge<4, false> },
        { archiveGroups::edges,              "Edges/Square_Border.jpg", 1505u, drawEdge<5, false> },
        { archiveGroups::edges,              "Edges/Brushed_Oval.jpg", 1506u, drawEdge<6, false> },
        { archiveGroups::edgeThumbnails,    "Thumbnail_Edges/aNone.jpg", 1599u, drawNoEdgeThumbnail },
        { archiveGroups::edgeThumbnails,    "Thumbnail_Edges/Brushed_Edge_01.jpg", 1500u, drawEdge<0, true> },
        { archiveGroups::edgeThumbnails,    "Thumbnail_Edges/Brushed_Edge_02.jpg", 1501u, drawEdge<1, true> },
        { archiveGroups::edgeThumbnails,    "Thumbnail_Edges/Dry_Brush_Edge.jpg", 1502u, drawEdge<2, true> },
        { archiveGroups::edgeThumbnails,    "Thumbnail_Edges/Torn_Paper_Edge.jpg", 1503u, drawEdge<3, true> },
        { archiveGroups::edgeThumbnails,    "Thumbnail_Edges/Soft_Vignette.jpg", 1504u, drawEdge<4, true> },
        { archiveGroups::edgeThumbnails,    "Thumbnail_Edges/Square_Border.jpg", 1505u, drawEdge<5, true> },
        { archiveGroups::edgeThumbnails,    "Thumbnail_Edges/Brushed_Oval.jpg", 1506u, drawEdge<6, true> },
    };
    // Like the embedded list, this one is returned by reference to a static and must not be copied
    // just to be read through.
    return items;
}
