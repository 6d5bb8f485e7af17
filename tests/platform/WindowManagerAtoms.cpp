// The window tests of this program need the window-manager atoms before JUCE starts.
#include "support/WindowManagerAtoms.h"

namespace
{
const WindowManagerAtoms createdAtStartUp;
}
