#pragma once

#include "plugin/ProgressUI.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

// The progress window on the X server, on a connection of its own (the host's toolkit keeps
// its own): a title, a line of text and a bar that moves while the application works; the
// close button asks before cancelling; alerts are small modal windows with their buttons.
class XlibProgressUI : public ProgressUI
{
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<XlibProgressUI> connect (PluginClock& clock);
    ~XlibProgressUI() override;

    void open (const std::string& title) override;
    bool waitForEvents (double deadline) override;
    void showAlert (const std::string& message, const std::string& text) override;
    bool askYesNo (const std::string& message, const std::string& text) override;
    void close() override;

    unsigned long getWindowId() const noexcept { return window; }

private:
    XlibProgressUI (Display* display, PluginClock& clock);
    void drawProgress();
    // A modal window with the message, the text and the buttons; the index of the one chosen
    // (the last one when the window is closed).
    int runDialog (const std::string& message, const std::string& text, const std::vector<std::string>& buttons);

    Display* display;
    PluginClock& clock;
    unsigned long window = 0;
    unsigned long deleteAtom = 0;
    void* gc = nullptr;
    void* font = nullptr;
    double openedAt = 0;
};
