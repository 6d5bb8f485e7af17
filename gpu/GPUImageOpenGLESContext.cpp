#include "gpu/GPUImageOpenGLESContext.h"

#include "gpu/GLHeaders.h"
#include "platform/SystemLog.h"

#include <atomic>

juce::CriticalSection& gGpuRenderLock = *new juce::CriticalSection();

namespace
{
// What a lane holds. Its context is created at the first use and never freed: tearing the
// driver down during exit, while a render thread may still be finishing, would do harm and
// no good.
struct Lane
{
    juce::CriticalSection& lock;
    GPUImageOpenGLESContext* holder = nullptr;
    juce::String lastLogged;  // the last failure written to the log
};

Lane& lane (GpuLane which)
{
    static Lane* lanes[gpuLaneCount] = { new Lane { gGpuRenderLock, nullptr, {} },
                                             new Lane { *new juce::CriticalSection(), nullptr, {} } };
    return *lanes[(int) which];
}

std::atomic<int> maxTextureSizeOverride { 0 };

// The calling thread's lane and the depth of its nested ScopedGpuRender guards.
thread_local GpuLane threadLane = GpuLane::main;
thread_local int renderGuardDepth = 0;
// The render thread whose exit stops this thread's GPU work, besides this thread's own.
thread_local juce::Thread* workingFor = nullptr;

Lane& currentLane()
{
    return lane (threadLane);
}

// A context that cannot be made is retried at every use; its reason is logged once until
// it changes, so that a machine without OpenGL does not flood the log.
void logFailure (const juce::String& reason)
{
    auto& l = currentLane();
    if (reason == l.lastLogged)
        return;
    l.lastLogged = reason;
    platform::writeToSystemLog ("GPU: no OpenGL context: " + reason);
}

GPUImageOpenGLESContext& holder()
{
    auto& l = currentLane();
    if (l.holder == nullptr)
        l.holder = new GPUImageOpenGLESContext();
    return *l.holder;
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
    auto& h = holder();
    if (h.context != nullptr)
        h.context->releaseFromThisThread();
}
}

GpuLane currentGpuLane()
{
    return threadLane;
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

ScopedGpuRender::ScopedGpuRender (GpuLane wanted)
    : lock (lane (renderGuardDepth > 0 ? threadLane : wanted).lock)
{
    lock.enter();
    if (renderGuardDepth++ == 0)
        threadLane = wanted;
    ready = useSharedContext();
}

ScopedGpuRender::~ScopedGpuRender()
{
    if (--renderGuardDepth == 0)
    {
        resetSharedContextUsers();
        threadLane = GpuLane::main;
    }
    else
    {
        releaseSharedContext();
    }
    lock.exit();
}

bool gpuWorkShouldStop()
{
    return juce::Thread::currentThreadShouldExit() || (workingFor != nullptr && workingFor->threadShouldExit());
}

ScopedGpuWorkFor::ScopedGpuWorkFor (juce::Thread* renderThread) : previous (workingFor)
{
    workingFor = renderThread;
}

ScopedGpuWorkFor::~ScopedGpuWorkFor()
{
    workingFor = previous;
}
