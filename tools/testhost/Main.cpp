// quellaro-test-host: plays a host. Host mode (the default) starts the application the way a
// host's plug-in does and checks what comes back.
#include "tools/testhost/HostMode.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));
    return runHostMode (arguments);
}
