#include "app/GenericAppComponentLayers.h"
#include "panels/layers/LayerController.h"

void GenericAppComponentLayers::appHasStarted()
{
    startTimer (1000, 100);
}

void GenericAppComponentLayers::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId == 303)
        savePendingProject();
    else
        GenericAppComponent::timerCallback (timerId);
}

void GenericAppComponentLayers::selectAll()
{
    if (! hasLayersPanel())
        GenericAppComponent::selectAll();
    else if (layerController != nullptr)
        layerController->selectAllLayers();
}

void GenericAppComponentLayers::createToolTips()
{
    static const char* const tips[][2] = {
        { "getPhotoButton", "Load a photo or project" },
        { "savePhotoButton", "Save your image or project" },
        { "cropButton", "Cut out an area of your image hiding the rest" },
        { "zoomInButton", "Zoom in to examine small details : keyboard (+)" },
        { "panTool", "Move your image within the app (spacebar)" },
        { "zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { "redoButton", "Redo the last edit that was undone" },
        { "originalButton", "Hold down to view the original image for a quick comparison" },
        { "infoButton", "Opens up the Product Tips dialog" },
        { "productsButton", "Takes you to our website" },
        { "leftArrowButton", "Click to hide/show layers and settings" },
    };
    for (const auto& tip : tips)
    {
        juce::Component* widget = findWidget (tip[0]);
        if (widget == nullptr && juce::String (tip[0]) == "panTool")
            widget = dynamic_cast<juce::Component*> (getPanTool());
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (widget))
            client->setTooltip (tip[1]);
    }
}
