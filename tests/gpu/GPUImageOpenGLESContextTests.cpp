/*
 * Checks how one OpenGL context is shared by counting its users and handed from thread to thread.
 * A ScopedGpuRender holds the context while a render runs and gives it up at the end, so that
 * another thread can bind it. Guards may be nested, and the context goes when the outermost one
 * ends. The tests watch the user count, whether a context is current on the calling thread, and
 * whether small renders still return their bytes.
 */
#include "GpuTestSupport.h"

#include <thread>

namespace
{
bool contextIsCurrentHere()
{
    // A null version string is taken to mean that no context is current on this thread.
    return glGetString (GL_VERSION) != nullptr;
}

// One small render on the calling thread, the way a layer render holds the GPU.
bool renderOnce (uint32_t seed)
{
    const ScopedGpuRender gpu;
    if (! gpu.isReady())
        return false;
    SxImageRgbaBytes image (5, 3);
    gpu_test::fillPattern (image, seed);
    SxImageRgbaBytes expected (image);
    return gpu_test::runIdentityChain (image) && gpu_test::sameBytes (image, expected);
}

bool renderOnThread (uint32_t seed)
{
    bool ok = false;
    std::thread worker ([&] { ok = renderOnce (seed); });
    // Joining before ok is read makes the result visible here, and means that the worker has ended
    // before the next thread binds.
    worker.join();
    return ok;
}
}

TEST (SharedContext, HandsOverBetweenThreadsOneAfterTheOther)
{
    // The start-up query on one thread, then renders on two threads in turn, each of which
    // has ended (or is still alive) when the next one binds.
    EXPECT_GE (getMaxTextureSize(), 2048);
    // A context can be current on one thread at a time, so one left bound here by the query would
    // keep the worker below from binding it.
    EXPECT_FALSE (contextIsCurrentHere());

    EXPECT_TRUE (renderOnThread (1));
    EXPECT_TRUE (renderOnThread (2));
    EXPECT_TRUE (renderOnce (3));
    EXPECT_FALSE (contextIsCurrentHere());
    EXPECT_TRUE (renderOnThread (4));
    EXPECT_EQ (getSharedContextUserCount(), 0);
}

TEST (SharedContext, NestedGuardKeepsTheContextUntilTheOutermostEnds)
{
    {
        const ScopedGpuRender outer;
        ASSERT_TRUE (outer.isReady());
        {
            // The inner guard's end must not unbind the context, since the outer one still relies
            // on it.
            const ScopedGpuRender inner;
            ASSERT_TRUE (inner.isReady());
        }
        EXPECT_TRUE (contextIsCurrentHere());
        EXPECT_GE (getSharedContextUserCount(), 1);
    }
    EXPECT_FALSE (contextIsCurrentHere());
    EXPECT_EQ (getSharedContextUserCount(), 0);
    EXPECT_TRUE (renderOnThread (5));
}

TEST (SharedContext, UsersCountDownAndReleaseAtZero)
{
    resetSharedContextUsers();
    // A release without a matching use takes the count to -1; it is not held at zero.
    releaseSharedContext();
    EXPECT_EQ (getSharedContextUserCount(), -1);
    EXPECT_FALSE (contextIsCurrentHere());

    // Starts again from 0, so that two uses and one release leave exactly one user.
    resetSharedContextUsers();
    ASSERT_TRUE (useSharedContext());
    ASSERT_TRUE (useSharedContext());
    releaseSharedContext();
    EXPECT_TRUE (contextIsCurrentHere()) << "one user is left";
    // The reset also unbinds the context, although one user was still counted.
    resetSharedContextUsers();
    EXPECT_EQ (getSharedContextUserCount(), 0);
    EXPECT_FALSE (contextIsCurrentHere());
}

TEST (SharedContext, MaximumTextureSizeOverride)
{
    const int driver = getMaxTextureSize();
    {
        const gpu_test::ScopedMaxTextureSize forced (64);
        EXPECT_EQ (getMaxTextureSize(), 64);
    }
    EXPECT_EQ (getMaxTextureSize(), driver);
}

TEST (SharedContext, MissingOpenGLIsReportedNotDrawnBlank)
{
    // In a fresh process whose EGL finds no driver at all.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The block runs in the child process, where failed expectations would not reach this test, so
    // the checks are gathered in one flag and returned as the exit code. The variable is set
    // before the child first uses OpenGL. Without a driver the image must stay as it was and the
    // texture size falls back to 2048.
    EXPECT_EXIT (
        {
            setenv ("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl-vendor.json", 1);
            bool asExpected = ! useSharedContext();
            {
                const ScopedGpuRender gpu;
                asExpected = asExpected && ! gpu.isReady();
                SxImageRgbaBytes image (4, 4);
                image.fill (0x55667788u);
                asExpected = asExpected && ! gpu_test::runIdentityChain (image)
                             && image.getPixel (1, 1) == 0x55667788u;
            }
            asExpected = asExpected && getMaxTextureSize() == 2048;
            std::_Exit (asExpected ? 0 : 1);
        },
        testing::ExitedWithCode (0), "");
}
