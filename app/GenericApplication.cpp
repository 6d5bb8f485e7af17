#include "app/GenericApplication.h"
#include "app/GenericAppComponent.h"
#include "app/HostDetection.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "platform/GlxAvailability.h"
#include "platform/ProcessExit.h"
#include "platform/ProcessInfo.h"
#include "platform/SingleInstance.h"
#include "platform/SupportFolders.h"
#include "platform/SystemLog.h"

#include <juce_opengl/juce_opengl.h>


namespace
{
// Draws the main window through OpenGL; separate from the offscreen rendering context.
juce::OpenGLContext& windowOpenGLContext()
{
    static juce::OpenGLContext context;
    return context;
}

// Posted once at the end of initialise: the start-up road continues on the message loop.
class InitializeCompleteMessage final : public juce::CallbackMessage
{
public:
    void messageCallback() override
    {
        auto* app = dynamic_cast<GenericApplication*> (juce::JUCEApplication::getInstance());
        if (app == nullptr || app->getMainComponent() == nullptr)
            return;
        app->getMainComponent()->appHasStarted();
        if (platform::windowOpenGLAvailable())
            windowOpenGLContext().attachTo (*app->getMainWindow());
        else
            platform::writeToSystemLog ("No GLX on this display: the window is drawn in software");
    }
};
}

GenericApplication::GenericApplication() = default;
GenericApplication::~GenericApplication() = default;

void GenericApplication::initialise (const juce::String& cmd)
{
    commandLine = cmd;
    arguments = getCommandLineParameterArray();

    auto component = createMainComponent();

    // A host session paints the host's one image beside any ordinary instance: it neither
    // hands over nor takes the single instance, so it is found before either.
    HostDetection host;
    host.arguments = arguments;
    if (component->detectsHost())
        host = detectHost (arguments, platform::ProcessInfo::get());
    component->setHostType (host.hostType);

    // A later launch gives its arguments to the running instance and ends here.
    if (host.hostType == hostTypes::none)
    {
        singleInstance = std::make_unique<platform::SingleInstance> (platform::getProductFolder (getApplicationName()));
        const auto role = singleInstance->start (arguments, [] (const juce::StringArray& received) {
            juce::MessageManager::callAsync ([received] {
                if (auto* app = dynamic_cast<GenericApplication*> (juce::JUCEApplication::getInstance()))
                    app->argumentsReceived (received);
            });
        });
        if (role == platform::SingleInstance::Role::handedOver)
        {
            platform::ProcessExit::get().exitNow (0);
            return;
        }
    }

    getMaxTextureSize();

    mainComponent = component.get();
    mainWindow = std::make_unique<TeskMainWindow> (std::move (component));
    mainWindow->setName (mainComponent->getProductName());
    mainComponent->setLaunchArguments (host.arguments);

    (new InitializeCompleteMessage())->post();
}

void GenericApplication::anotherInstanceStarted (const juce::String& text)
{
    // Only reached through JUCE's own channel, which passes one joined text; the running
    // instance gets argument arrays through argumentsReceived.
    if (text.isNotEmpty())
        argumentsReceived (juce::StringArray::fromTokens (text, true));
}

void GenericApplication::argumentsReceived (const juce::StringArray& received)
{
    // The user launched the program again: show the running window.
    if (mainWindow != nullptr)
        mainWindow->toFront (true);
    if (mainComponent != nullptr)
        mainComponent->openFilesFromLaunch (received);
}

void GenericApplication::systemRequestedQuit()
{
    quitNow();
}

void GenericApplication::quitNow()
{
    if (mainComponent != nullptr)
    {
        if (auto* settings = mainComponent->getSettings())
            settings->setValue ("windowSavedStateFullScreen", mainWindow != nullptr && mainWindow->isFullScreen());
        if (mainWindow != nullptr)
            mainWindow->savePendingState();
        if (! mainComponent->confirmQuit())
        {
            mainComponent->saveSettingsFiles();
            return;
        }
        mainComponent->saveSettingsFiles();
    }
    platform::ProcessExit::get().exitNow (0);
}
