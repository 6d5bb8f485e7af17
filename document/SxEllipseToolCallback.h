#pragma once

#include "foundation/geometry/SxEllipse.h"

#include <mutex>
#include <vector>

// The layer whose detail ellipses the ellipse tool edits in place. Not deleted through
// this interface.
class SxEllipseToolCallback
{
public:
    // The array changed (added, removed, or a drag changed the grabbed ellipse). Called
    // with the lock released.
    virtual void ellipsesChanged() = 0;
    // The client's own array; the tool reads and edits it only while holding the lock.
    virtual std::vector<SxEllipse>& getEllipses() = 0;
    // Guards the array against renders that copy it off the message thread.
    virtual std::mutex& getEllipseLock() = 0;

protected:
    ~SxEllipseToolCallback() = default;
};
