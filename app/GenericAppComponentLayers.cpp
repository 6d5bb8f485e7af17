#include "app/GenericAppComponentLayers.h"

void GenericAppComponentLayers::appHasStarted()
{
    startTimer (1000, 100);
}
