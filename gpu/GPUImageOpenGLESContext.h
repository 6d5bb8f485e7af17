#pragma once

#include "platform/EglContext.h"

#include <juce_core/juce_core.h>

#include <memory>

// Holder of an offscreen OpenGL context that the GPU passes and sprite renderers draw with,
// one per lane. Reached only through the functions below; the process keeps one instance per
// lane, created at the lane's first use and never freed.
class GPUImageOpenGLESContext
{
public:
    GPUImageOpenGLESContext() = default;
    // Releases the context from the calling thread and forgets it.
    virtual ~GPUImageOpenGLESContext();

    std::unique_ptr<platform::EglContext> context; // null until created
    int32_t userCount = 0;                          // bookkeeping only

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageOpenGLESContext)
};

// The GPU is reached through lanes, each one context with a lock of its own: the main lane
// serves every render; the side lane lets a layer's GPU work run on a helper thread while the
// layers above it render on the main lane (the software renderer then fills with the cores
// one draw leaves idle). GL objects never cross lanes: each keeps its own programs and
// textures. A thread's GPU calls go to the lane of its outermost ScopedGpuRender, else main.
enum class GpuLane
{
    main = 0,
    side = 1
};
constexpr int gpuLaneCount = 2;
GpuLane currentGpuLane();

// The main lane's lock, recursive, never destroyed. A render that uses the GPU holds its
// lane's lock from before its first GPU call until after its read-back; the GPU functions
// never take it themselves. ScopedGpuRender is the usual way to hold it.
extern juce::CriticalSection& gGpuRenderLock;

// Creates the holder and context of the calling thread's lane when missing, counts one more
// user and makes the context current on the calling thread (binding only when it is not
// current here already). Every function that issues GL calls calls this first. False, with
// the reason written to the system log, when no context can be created or bound: the caller
// must report failure. The other functions below act on the calling thread's lane too.
bool useSharedContext();

// Creates the holder and context when missing and counts one user less. When no user is left
// the context is released from the calling thread, so that another thread can bind it.
void releaseSharedContext();

// Creates the holder and context when missing, sets the user count to 0 and releases the
// context from the calling thread. A GPU-using render calls it after its last GPU call.
void resetSharedContextUsers();

// The current user count (may go below 0 when releases outnumber uses).
int getSharedContextUserCount();

// The largest texture edge, asked of the driver each time (never cached): 2048 when the
// driver reports 2048 or less or no context is available. An override replaces the answer.
int getMaxTextureSize();

// Replaces getMaxTextureSize's answer with size; 0 removes the override. Tests force small
// sizes to run the tiled paths on small images; with the software renderer a caller may cap
// the size (keep it at 2048 or more outside tests).
void setMaxTextureSizeOverride (int size);

// One render's hold on the GPU: enters the lane's lock, then acquires the lane's context on
// this thread. The outermost guard of a thread picks the lane; inner guards stay on it,
// whatever they ask for. Leaving the outermost guard resets the users, which releases the
// context from this thread, and then leaves the lock; an inner guard only gives back its one
// use. Check isReady before drawing and report failure to the caller when it is false.
class ScopedGpuRender
{
public:
    explicit ScopedGpuRender (GpuLane lane = GpuLane::main);
    ~ScopedGpuRender();

    bool isReady() const noexcept { return ready; }

private:
    juce::CriticalSection& lock;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedGpuRender)
};

// True when the GPU work of the calling thread should stop: the thread is asked to exit, or
// the render thread it works for (a ScopedGpuWorkFor on it) is.
bool gpuWorkShouldStop();

// A helper thread doing GPU work for a render thread stops with it (gpuWorkShouldStop).
class ScopedGpuWorkFor
{
public:
    explicit ScopedGpuWorkFor (juce::Thread* renderThread);
    ~ScopedGpuWorkFor();

private:
    juce::Thread* const previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedGpuWorkFor)
};
