#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace platform
{
// One offscreen desktop OpenGL context that belongs to no window: the surfaceless EGL
// platform, the default (compatibility) profile, made current with no surface, so every
// drawing goes into a framebuffer object. Where no GPU is present the software rasteriser
// runs the same calls.
//
// An EGL context is current on at most one thread. Binding it on a second thread fails
// while the first still has it current, even after that thread has ended, so whoever binds
// it must release it again before another thread can take over.
class EglContext
{
public:
    // Opens the display, creates the context and binds it on the calling thread.
    // Null, with a readable reason in error, when any step fails.
    static std::unique_ptr<EglContext> create (juce::String& error);

    // Releases the context from the calling thread when it is current here, then destroys it.
    ~EglContext();

    // True when this context is the calling thread's current one.
    bool isCurrentOnThisThread() const;

    // Binds the context on the calling thread unless it is already current here.
    // False, with the reason in error, when binding fails.
    bool makeCurrent (juce::String& error);

    // Leaves the calling thread with no current context, when this one is current here.
    void releaseFromThisThread();

private:
    EglContext (void* display, void* context);

    // EGLDisplay and EGLContext; the EGL headers stay out of this header because they drag
    // in window-system definitions that clash with JUCE's names.
    void* display = nullptr;
    void* context = nullptr;

    JUCE_DECLARE_NON_COPYABLE (EglContext)
};
}
