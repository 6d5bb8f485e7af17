/*
 * Creates the notification and news objects as zero-sized children of the main component and
 * starts the news fetch at once. newsCountChanged turns the reported counts into the bell button's
 * state. The notification fetch is a separate call, held back until enough saves are recorded, and
 * the newsletter dialog is made on request.
 */
#include "app/GenericAppComponent.h"
#include "app/ServiceAddresses.h"
#include "platform/SupportFolders.h"
#include "toolkit/widgets/SxNotifyButton.h"

// The maker's news, pushed notification and newsletter: each asks its server only when
// the server's address is set.

void GenericAppComponent::startOnlineServices()
{
    // newsController is set after advertisement, so it marks both as made and a second call
    // changes nothing.
    if (newsController != nullptr)
        return;
    advertisement = std::make_unique<SxAdvertisementClass>();
    advertisement->callback = this;
    const auto notificationServer = getServiceAddress (ServiceAddress::notificationServer);
    advertisement->setUp (notificationServer.isEmpty() ? juce::File() : platform::getProductFolder (getProductName()),
                          notificationServer, getBundleIdentifier());
    addAndMakeVisible (*advertisement);
    advertisement->setBounds (0, 0, 0, 0);

    newsController = std::make_unique<SxNewsController>();
    newsController->callback = this;
    const auto server = getServiceAddress (ServiceAddress::newsServer);
    newsController->setUp (server.isEmpty() ? juce::File() : platform::getProductFolder (getProductName()).getChildFile ("News"),
                           server, getBundleIdentifier());
    addAndMakeVisible (*newsController);
    newsController->setBounds (0, 0, 0, 0);
    startNewsFetch();
}

void GenericAppComponent::startNewsFetch()
{
    if (newsController != nullptr)
        newsController->startFetchingNews();
}

void GenericAppComponent::newsCountChanged (int count, int unviewed)
{
    if (auto* bell = dynamic_cast<SxNotifyButton*> (findWidget ("newsButton")))
    {
        // The total decides whether the bell shows, the unviewed part its number: with 3 items and
        // 0 unviewed it stays visible with a count of 0.
        bell->setVisible (count > 0);
        bell->setCount (unviewed);
    }
}

void GenericAppComponent::startNotificationFetch()
{
    auto* settings = getSettings();
    // A missing setting reads as 0; 5 is still too few, 6 lets the fetch start.
    if (advertisement != nullptr && settings != nullptr && settings->getIntValue ("currentSaveCount_v2", 0) > 5)
        advertisement->startFetchingNotification();
}

SxEmailSignupDialog* GenericAppComponent::showEmailSignup()
{
    const auto server = getServiceAddress (ServiceAddress::newsletterServer);
    return server.isEmpty() ? nullptr : new SxEmailSignupDialog (server, getProductName());
}
