#include "app/MainWindowLayout.h"
#include "app/QuellaroAppComponent.h"
#include "app/TeskMainWindow.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

TEST (Interface, SnapshotForLooking)
{
    testing_support::useFreshHome();
    TeskMainWindow window (std::make_unique<QuellaroAppComponent>());
    auto* c = window.getMainComponent();
    auto image = c->createComponentSnapshot (c->getLocalBounds());
    juce::File ("/tmp/snap.png").deleteFile();
    juce::FileOutputStream out (juce::File ("/tmp/snap.png"));
    juce::PNGImageFormat().writeImageToStream (image, out);
    EXPECT_EQ (image.getPixelAt (500, 10).getARGB(), 0xff414141u);
}
