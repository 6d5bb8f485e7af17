#include "effects/finishing/AgedPaint.h"
#include "effects/finishing/FinishingTestSupport.h"
#include "effects/finishing/OriginalLayer.h"
#include "effects/finishing/QuellaroSignatureLayer.h"

#include "layers/LayerPageProbe.h"

#include <gtest/gtest.h>

// The canvas and finishing layers' pages are built from their settings rows: every row
// that declares a control is on a page, shows the row's label, range and tool tips, and a
// change there writes the row's field and records one step.
TEST (FinishingPages, EachRowsControlShowsTheRowAndWritesItsField)
{
    using namespace layer_page_probe;
    BuiltArchive archive;
    FreshShared shared;
    TestPhotoHolder photo (40, 30);
    std::unique_ptr<Layer> layers[] = { std::make_unique<CanvasEffectV2>(), std::make_unique<QuellaroSignatureLayer>(),
                                        std::make_unique<AgedPaint>(), std::make_unique<OriginalLayer>() };
    for (auto& layer : layers)
    {
        SCOPED_TRACE (layer->getTypeName().toStdString());
        FinishingShell shell;
        shell.photo = photo.image;
        layer->setLayerCallback (&shell);
        layer->releaseRenderCaches (photo.image);
        layer->buildSettingsInterface();

        int controls = 0;
        for (const auto& row : layer->getSettingsTable().getRows())
        {
            if (row.control == LayerSettingRow::Control::none)
                continue;
            SCOPED_TRACE (row.key.toStdString());
            auto* control = findOnPages (*layer, row.componentName);
            ASSERT_NE (control, nullptr);
            ++controls;
            expectShowsRow (*control, row);

            // From the bottom of the range to the top, as the user would move it.
            changeTo (*control, row.control, row.kind == LayerSettingRow::Kind::flag ? 0.0 : row.rangeMin);
            const int steps = shell.undoSteps;
            changeTo (*control, row.control, topOf (row));
            EXPECT_EQ (fieldOf (row), topOf (row));
            EXPECT_EQ (shell.undoSteps, steps + 1);
        }
        EXPECT_GE (controls, 2);
        layer->destroyControls();
        layer->setLayerCallback (nullptr);
    }
}
