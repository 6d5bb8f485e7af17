// The one list of everything the content step generates. To add a picture or an archive
// entry, write its generator (a function from a seed to the file's bytes), declare it here
// and add one row below; see content/README.md.

#include "content/generator/BrushSheets.h"
#include "content/generator/ContentRegistry.h"
#include "content/generator/Edges.h"
#include "content/generator/Overlays.h"
#include "foundation/data/ResourceArchiveNames.h"

juce::MemoryBlock drawAppIcon (uint32_t seed);
juce::MemoryBlock drawCanvasLarge (uint32_t seed);
juce::MemoryBlock drawCanvasMedium (uint32_t seed);
juce::MemoryBlock drawSliderKnob (uint32_t seed);
juce::MemoryBlock drawActivityWheel (uint32_t seed);
juce::MemoryBlock drawActivityWheelStill (uint32_t seed);
juce::MemoryBlock drawMenuButtonClear (uint32_t seed);
juce::MemoryBlock drawMenuButtonPad (uint32_t seed);
juce::MemoryBlock drawNotifyBadge (uint32_t seed);
juce::MemoryBlock drawPillOutlineLeft (uint32_t seed);
juce::MemoryBlock drawPillOutlineMiddle (uint32_t seed);
juce::MemoryBlock drawPillOutlineRight (uint32_t seed);
juce::MemoryBlock drawPillFilledLeft (uint32_t seed);
juce::MemoryBlock drawPillFilledMiddle (uint32_t seed);
juce::MemoryBlock drawPillFilledRight (uint32_t seed);
juce::MemoryBlock drawPanelTitleLeft (uint32_t seed);
juce::MemoryBlock drawPanelTitleMiddle (uint32_t seed);
juce::MemoryBlock drawPanelTitleRight (uint32_t seed);
juce::MemoryBlock drawPanelBodyLeft (uint32_t seed);
juce::MemoryBlock drawPanelBodyMiddle (uint32_t seed);
juce::MemoryBlock drawPanelBodyRight (uint32_t seed);
juce::MemoryBlock drawPanelBottomLeft (uint32_t seed);
juce::MemoryBlock drawPanelBottomMiddle (uint32_t seed);
juce::MemoryBlock drawPanelBottomRight (uint32_t seed);
juce::MemoryBlock drawPanelTopInset (uint32_t seed);
juce::MemoryBlock drawPanelCentreInset (uint32_t seed);
juce::MemoryBlock drawActivityBackground (uint32_t seed);
juce::MemoryBlock drawSliderCentreMark (uint32_t seed);
juce::MemoryBlock drawTabTitleBubble (uint32_t seed);
juce::MemoryBlock drawHomeTabOutline (uint32_t seed);
juce::MemoryBlock drawHomeTabFilled (uint32_t seed);
juce::MemoryBlock drawToolSeparator (uint32_t seed);
template <int side> juce::MemoryBlock drawDocumentShadow (uint32_t seed);
juce::MemoryBlock drawDragImageHere (uint32_t seed);
juce::MemoryBlock drawPanToolNormal (uint32_t seed);
juce::MemoryBlock drawPanToolActive (uint32_t seed);

const std::vector<EmbeddedPictureItem>& getEmbeddedPictureItems()
{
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
        { "documentShadowTopLeft.png",     0u, drawDocumentShadow<0>, false },
        { "documentShadowTopRight.png",    0u, drawDocumentShadow<1>, false },
        { "documentShadowBottomLeft.png",  0u, drawDocumentShadow<2>, false },
        { "documentShadowBottomRight.png", 0u, drawDocumentShadow<3>, false },
        { "documentShadowTop.png",         0u, drawDocumentShadow<4>, false },
        { "documentShadowBottom.png",      0u, drawDocumentShadow<5>, false },
        { "documentShadowLeft.png",        0u, drawDocumentShadow<6>, false },
        { "documentShadowRight.png",       0u, drawDocumentShadow<7>, false },
        { "dragImageHere.png",             0u, drawDragImageHere, false },
        { "panToolNormal.png",             0u, drawPanToolNormal, false },
        { "panToolActive.png",             0u, drawPanToolActive, false },
    };
    return items;
}

const std::vector<ArchiveEntryItem>& getArchiveEntryItems()
{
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
    return items;
}
