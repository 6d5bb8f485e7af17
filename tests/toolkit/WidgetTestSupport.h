#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Small helpers shared by the widget tests: painting a component into an image, comparing
// colours, and mouse events made by hand or injected through a window's peer.
namespace widget_test
{
inline juce::Image paintComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

// A picture of one colour.
inline juce::Image solidImage (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    const int d[4] = { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                       actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };
    for (int v : d)
        if (std::abs (v) > tolerance)
            return ::testing::AssertionFailure() << "got 0x" << actual.toDisplayString (true) << ", expected 0x"
                                                 << expected.toDisplayString (true);
    return ::testing::AssertionSuccess();
}

inline bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// A mouse event on component at position (its own coordinates), pressed at downAt, at
// time milliseconds.
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::int64 time,
                                    juce::Point<float> downAt, bool buttonDown = true)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time (time), downAt,
                             juce::Time (time), 1, false);
}

// The pointer itself is moved there too: JUCE asks the display where the mouse is when it
// decides whether a drag is still over a button.
inline void injectMouse (juce::ComponentPeer& peer, juce::Point<float> at, bool down)
{
    juce::Desktop::setMousePosition (peer.localToGlobal (at).roundToInt());
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                           down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}

// A press and a release at one point.
inline void injectClick (juce::ComponentPeer& peer, juce::Point<float> at)
{
    injectMouse (peer, at, true);
    injectMouse (peer, at, false);
}

// Lets asynchronous notifications arrive.
inline void runMessageLoop (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
}
