#pragma once

#include <juce_graphics/juce_graphics.h>

class GenericAppDocument;

// Drawn last, at the end of every paint of a view that shows a picture. Not deleted
// through this interface.
class GenericAppDocumentPaintCallback
{
public:
    virtual void paintOnDocument (GenericAppDocument& /*document*/, juce::Graphics& /*g*/) {}

protected:
    ~GenericAppDocumentPaintCallback() = default;
};
