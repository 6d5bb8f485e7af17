#include "gpu/GPUImageOpenGLESContext.h"

#include "gpu/GLHeaders.h"
#include "platform/SystemLog.h"

#include <atomic>

juce::CriticalSection& gGpuRenderLock = *new juce::CriticalSection();

namespace
{
// Created at the first use and never freed: tearing the driver down during exit, while a
// render thread may still be finishing, would do harm and no good.
GPUImageOpenGLESContext* gSharedContext = nullptr;

std::atomic<int> maxTextureSizeOverride { 0 };

// Depth of nested ScopedGpuRender guards; changed only by the thread holding the lock.
int renderGuardDepth = 0;

// A context that cannot be made is retried at every use; its reason is logged once until
// it changes, so that a machine without OpenGL does not flood the log.
void logFailure (const juce::String& reason)
{
    static juce::String lastLogged;
    if (reason == lastLogged)
        return;
    lastLogged = reason;
    platform::writeToSystemLog ("GPU: no OpenGL context: " + reason);
}

GPUImageOpenGLESContext& holder()
{
    if (gSharedContext == nullptr)
        gSharedContext = new GPUImageOpenGLESContext();
    return *gSharedContext;
}

// Creates the context when missing (a new context is current on this thread).
bool ensureContext()
{
    auto& h = holder();
    if (h.context != nullptr)
        return true;
    juce::String error;
    h.context = platform::EglContext::create (error);
    if (h.context == nullptr)
    {
        logFailure (error);
        return false;
    }
    return true;
}

void releaseFromThisThread()
{
    if (gSharedContext != nullptr && gSharedContext->context != nullptr)
        gSharedContext->context->releaseFromThisThread();
}
}

GPUImageOpenGLESContext::~GPUImageOpenGLESContext()
{
    if (context != nullptr)
        context->releaseFromThisThread();
    context.reset();
}

bool useSharedContext()
{
    auto& h = holder();
    ++h.userCount;
    if (! ensureContext())
        return false;
    juce::String error;
    if (! h.context->makeCurrent (error))
    {
        logFailure (error);
        return false;
    }
    return true;
}

void releaseSharedContext()
{
    auto& h = holder();
    ensureContext();
    --h.userCount;
    if (h.userCount <= 0)
        releaseFromThisThread();
}

void resetSharedContextUsers()
{
    auto& h = holder();
    ensureContext();
    h.userCount = 0;
    releaseFromThisThread();
}

int getSharedContextUserCount()
{
    return holder().userCount;
}

int getMaxTextureSize()
{
    const int forced = maxTextureSizeOverride.load();
    if (forced > 0)
        return forced;

    GLint size = 0;
    if (useSharedContext())
        glGetIntegerv (GL_MAX_TEXTURE_SIZE, &size);
    releaseSharedContext();
    return size <= 2048 ? 2048 : (int) size;
}

void setMaxTextureSizeOverride (int size)
{
    maxTextureSizeOverride.store (juce::jmax (0, size));
}

ScopedGpuRender::ScopedGpuRender() : lock (gGpuRenderLock)
{
    ++renderGuardDepth;
    ready = useSharedContext();
}

ScopedGpuRender::~ScopedGpuRender()
{
    if (--renderGuardDepth == 0)
        resetSharedContextUsers();
    else
        releaseSharedContext();
}
