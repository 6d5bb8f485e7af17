/*
 * Supplies the program's entry point, which creates and runs QuellaroApp.
 */
#include "app/QuellaroApp.h"

START_JUCE_APPLICATION (QuellaroApp)
