#pragma once

#include "app/QuellaroAppComponent.h"
#include "effects/painting/QuellaroEffect.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerManager.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

// The whole application over a flat 400 x 300 photo with its default stack: the canvas,
// then the selected painting layer with its pages and tools shown. Renders wait until a
// test lets them run.
struct WholeAppFixture : public ::testing::Test
{
    static SxRef<SxImageRgbaBytes> flatPhoto (int w, int h)
    {
        auto image = makeSxRef<SxImageRgbaBytes> (w, h);
        SxRect all = imageBoundsRect (w, h);
        image->fillRect (all, packColour (255, 90, 120, 150));
        return image;
    }

    void openApplication (int workingWidth, int workingHeight)
    {
        testing_support::useFreshHome();
        component = std::make_unique<QuellaroAppComponent>();
        component->setup();
        component->buildInterface();
        component->setSize (1400, 800);
        component->setPreviewSuppressed (true);
        component->replacePhotos (flatPhoto (400, 300), flatPhoto (workingWidth, workingHeight));
        component->buildDefaultStack();
        component->layerStackRestored();
    }

    void TearDown() override { component.reset(); }

    QuellaroEffect* painting() { return dynamic_cast<QuellaroEffect*> (component->getLayerManager()->getSelectedLayer()); }

    std::unique_ptr<QuellaroAppComponent> component;
};
