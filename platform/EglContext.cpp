/*
 * Creates a desktop OpenGL context that needs no window or surface, and attaches it to or releases
 * it from the calling thread. create takes the EGL steps in the order they depend on each other,
 * stops at the first failure with a message in error, and on success returns a context already
 * current on the calling thread.
 */
#include "platform/EglContext.h"

// Keep the window-system headers out: we need none of them, and their macros clash.
#define EGL_NO_X11 1
#define MESA_EGL_NO_X11_HEADERS 1
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace platform
{
namespace
{
juce::String eglFailure (const char* step)
{
    // eglGetError also resets the stored error, so this must run directly after the failing call,
    // before any other EGL call.
    return juce::String (step) + " failed (EGL error 0x" + juce::String::toHexString ((int) eglGetError()) + ")";
}

bool hasExtension (const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const size_t n = std::strlen (name);
    // strstr also finds parts of words: EGL_KHR_surfaceless is found in
    // EGL_KHR_surfaceless_context, but the underscore after it fails endsWord and the search moves
    // on.
    for (const char* p = std::strstr (list, name); p != nullptr; p = std::strstr (p + n, name))
    {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[n] == ' ' || p[n] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}
}

EglContext::EglContext (void* d, void* c) : display (d), context (c) {}

std::unique_ptr<EglContext> EglContext::create (juce::String& error)
{
    // Without a display this asks for the client extensions. The result is null where EGL does not
    // support that query, which hasExtension treats as absent.
    const char* clientExtensions = eglQueryString (EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (! hasExtension (clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        error = "EGL offers no surfaceless platform";
        return nullptr;
    }

    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC> (
        eglGetProcAddress ("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        error = "EGL lacks eglGetPlatformDisplayEXT";
        return nullptr;
    }

    EGLDisplay dpy = getPlatformDisplay (EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY)
    {
        error = eglFailure ("eglGetPlatformDisplayEXT");
        return nullptr;
    }

    EGLint major = 0, minor = 0;
    if (eglInitialize (dpy, &major, &minor) != EGL_TRUE)
    {
        error = eglFailure ("eglInitialize");
        return nullptr;
    }

    const char* displayExtensions = eglQueryString (dpy, EGL_EXTENSIONS);
    if (! hasExtension (displayExtensions, "EGL_KHR_surfaceless_context"))
    {
        error = "EGL display cannot make a context current without a surface";
        return nullptr;
    }

    if (eglBindAPI (EGL_OPENGL_API) != EGL_TRUE)
    {
        error = eglFailure ("eglBindAPI (desktop OpenGL)");
        return nullptr;
    }

    // A null config is valid only with the no-config extension; otherwise one must be chosen.
    EGLConfig config = nullptr;
    if (! hasExtension (displayExtensions, "EGL_KHR_no_config_context"))
    {
        const EGLint attributes[] = { EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE };
        EGLint count = 0;
        // eglChooseConfig can succeed without a match, so the count is tested too.
        if (eglChooseConfig (dpy, attributes, &config, 1, &count) != EGL_TRUE || count < 1)
        {
            error = count < 1 ? juce::String ("EGL has no configuration for desktop OpenGL")
                              : eglFailure ("eglChooseConfig");
            return nullptr;
        }
    }

    // No version or profile attributes: the default context is the compatibility one,
    // which the shaders need (client-side arrays, no vertex array objects).
    EGLContext ctx = eglCreateContext (dpy, config, EGL_NO_CONTEXT, nullptr);
    if (ctx == EGL_NO_CONTEXT)
    {
        error = eglFailure ("eglCreateContext");
        return nullptr;
    }

    // From here the object owns the context, so a failed makeCurrent destroys it on return.
    std::unique_ptr<EglContext> result (new EglContext (dpy, ctx));
    if (! result->makeCurrent (error))
        return nullptr;
    return result;
}

EglContext::~EglContext()
{
    releaseFromThisThread();
    // A context still current on another thread lives on until that thread releases it.
    eglDestroyContext (display, context);
}

bool EglContext::isCurrentOnThisThread() const
{
    return eglGetCurrentContext() == context;
}

bool EglContext::makeCurrent (juce::String& error)
{
    if (isCurrentOnThisThread())
        return true;
    // The current API is per thread: a thread that never bound one would look for an
    // OpenGL ES context.
    eglBindAPI (EGL_OPENGL_API);
    // This fails while the context is current on another thread, which must call
    // releaseFromThisThread first.
    if (eglMakeCurrent (display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
    {
        error = eglFailure ("eglMakeCurrent");
        return false;
    }
    return true;
}

void EglContext::releaseFromThisThread()
{
    // The test leaves a different context that is current on this thread untouched.
    if (isCurrentOnThisThread())
        eglMakeCurrent (display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
}
