#pragma once

// How the share dialog reports: a click on an entry as the entry's identifier, and the
// request to close (the close control, Escape).
class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;
    virtual void shareButtonClicked (int identifier) = 0;
    virtual void closeShareDialog() = 0;
};
