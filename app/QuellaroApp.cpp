/*
 * Creates the product's main component and hands its ownership to the caller.
 */
#include "app/QuellaroApp.h"
#include "app/QuellaroAppComponent.h"

std::unique_ptr<GenericAppComponent> QuellaroApp::createMainComponent()
{
    return std::make_unique<QuellaroAppComponent>();
}
