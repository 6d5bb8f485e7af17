// Writes a project of a photo with the product's default stack, as the program saves it, for
// the window checks that start the program with a project:
//   quellaro-write-test-project <photo> <project>

#include "app/QuellaroAppComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: quellaro-write-test-project <photo> <project>\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    int status = 1;
    {
        QuellaroAppComponent component;
        component.setup();
        component.setPreviewSuppressed (true);
        const auto photo = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
        const auto project = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        if (component.loadImage (photo.getFullPathName(), false))
        {
            const auto result = component.saveProjectFile (project.getFullPathName());
            if (result.failed())
                std::fprintf (stderr, "%s\n", result.getErrorMessage().toRawUTF8());
            status = result.wasOk() ? 0 : 1;
        }
    }
    return status;
}
