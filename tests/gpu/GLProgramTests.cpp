/*
 * Checks how shader texts are prepared, built into programs and shared between filters. The first
 * two tests work on strings alone: one strips precision qualifiers, the other decodes texts that
 * encode() has stored. The later tests take a ScopedGpuRender first, because their OpenGL calls
 * need its context, and then construct a GLProgram, name its attributes, link it and look up
 * indices, in that order. The last test builds its programs through filters and compares what it
 * gets with the entries of the shared gProgramCache.
 */
#include "GpuTestSupport.h"

namespace
{
// What the stored shader texts are made of: the source XORed with the key, then Base64.
juce::String encode (const juce::String& key, const juce::String& source)
{
    juce::MemoryBlock bytes (source.toRawUTF8(), source.getNumBytesAsUTF8());
    // The key repeats over the bytes: with a ten-character key, byte 10 is XORed with key
    // character 0 again. The key must not be empty, since the index is a remainder by its length.
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) ((uint8_t) bytes[i] ^ (uint8_t) key[(int) (i % (size_t) key.length())]);
    return juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
}

bool endsWith (const char* name, const char* suffix)
{
    return juce::String (name).endsWith (suffix);
}
}

TEST (GLProgram, PrecisionQualifiersAreRemovedStatementsFirst)
{
    // A precision statement goes as a whole, with its semicolon, while a declaration loses just
    // the qualifier and its blank. The order matters: taking highp out of "precision highp float;"
    // first would leave "precision float;" behind.
    const struct { const char* in; const char* out; } cases[] = {
        { "precision highp float;\nvarying highp vec2 t;", "\nvarying vec2 t;" },
        { "precision highp int;uniform mediump int n;", "uniform int n;" },
        { "lowp vec4 c; mediump float f; highp float g;", "vec4 c; float f; float g;" },
        { "highpx", "highpx" },                             // a qualifier needs its blank
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stripPrecisionQualifiers (c.in), juce::String (c.out)) << c.in;
}

TEST (GLProgram, DecodesTextsEncodedWithTheirKey)
{
    const juce::String key ("k3Y-q9!xZe");
    const juce::String source ("void main() { gl_FragColor = vec4 (1.0); }\n");
    // Lengths 0 to 6 cover each remainder by three, and so each form of Base64 padding; 30 runs
    // past the ten-character key, so the key has to wrap round.
    for (int length : { 0, 1, 2, 3, 4, 5, 6, 30, source.length() })
    {
        const auto plain = source.substring (0, length);
        const auto stored = encode (key, plain);
        EXPECT_EQ (decodeShaderSource (key, stored), plain) << stored;
    }

    const auto stored = encode (key, "ab"); // "xx==" form: padding ends the bytes
    ASSERT_TRUE (stored.endsWith ("="));
    // "QUJD" is valid Base64 for "ABC", so a decoder that read on after the padding would return
    // extra characters here.
    EXPECT_EQ (decodeShaderSource (key, stored + "QUJD"), "ab");

    // Six bytes make eight characters without padding, so the first four characters stand for
    // "abc" on their own. A fifth carries six bits, too few for another byte.
    const auto whole = encode (key, "abcdef");
    EXPECT_EQ (decodeShaderSource (key, whole.substring (0, 4) + "\n" + whole.substring (4)), "abc")
        << "decoding stops at a line break";
    EXPECT_EQ (decodeShaderSource (key, whole.substring (0, 5)), "abc") << "a lone trailing character gives nothing";
    EXPECT_EQ (decodeShaderSource (key, ""), "");
    EXPECT_EQ (decodeShaderSource (key, "*AAA"), "");
    // With an empty key the bytes are taken as they are. The text comes straight from Base64
    // because encode() cannot work with an empty key.
    EXPECT_EQ (decodeShaderSource ("", juce::Base64::toBase64 ("xyz", 3)), "xyz");
}

TEST (GLProgram, EveryEmbeddedShaderCompilesAndLinks)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    // Keeps the loop below from passing on an empty or nearly empty table.
    ASSERT_GT (kNumEmbeddedShaderTexts, 3);

    for (int i = 0; i < kNumEmbeddedShaderTexts; ++i)
    {
        const auto& shader = kEmbeddedShaderTexts[i];
        if (juce::String (shader.name) == "SwizzleFunctions")
            continue; // compiled as the head of every fragment text
        const bool vertex = endsWith (shader.name, "VertexShader");
        // The stamp shaders read the per-stamp values their own vertex shader passes on.
        const bool stamp = juce::String (shader.name).startsWith ("Sprite");
        // A program needs both stages, so each text is paired with a known partner: a vertex text
        // gets the identity fragment, and a fragment text gets a vertex shader whose outputs match
        // its inputs.
        const juce::String vertexText = vertex ? juce::String (shader.text)
                                               : juce::String (stamp ? kSpriteVertexShader : kPassthroughVertexShader);
        const juce::String fragmentText = vertex ? gpu_test::identityFragment()
                                                 : juce::String (kSwizzleFunctions) + shader.text;
        GLProgram program (vertexText, fragmentText);
        EXPECT_TRUE (program.didCompile()) << shader.name;
        // Attributes are named before link(), because OpenGL applies attribute bindings when a
        // program is linked.
        program.addAttribute ("position");
        program.addAttribute ("inputTextureCoordinate");
        EXPECT_TRUE (program.link()) << shader.name;
    }
    // The table has one more entry than its count, with a null name as the end mark.
    EXPECT_EQ (kEmbeddedShaderTexts[kNumEmbeddedShaderTexts].name, nullptr);
}

TEST (GLProgram, AttributesKeepTheirListPositions)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    GLProgram program (kPassthroughVertexShader, gpu_test::identityFragment());
    program.addAttribute ("position");
    program.addAttribute ("inputTextureCoordinate");
    // A name added twice must not take a second position, or the indices checked below would no
    // longer agree with the list.
    program.addAttribute ("position");
    ASSERT_TRUE (program.link());

    EXPECT_EQ (program.attributeIndex ("position"), 0);
    EXPECT_EQ (program.attributeIndex ("inputTextureCoordinate"), 1);
    EXPECT_EQ (program.attributeIndex ("colour"), -1);
    // Asks OpenGL itself, so the list position is shown to be the real location in the linked
    // program and not just a number kept beside it.
    EXPECT_EQ (glGetAttribLocation (program.getProgramId(), "inputTextureCoordinate"), 1);
    EXPECT_GE (program.uniformIndex ("inputImageTexture"), 0);
    EXPECT_EQ (program.uniformIndex ("noSuchUniform"), -1);
}

TEST (GLProgram, BrokenShaderIsReportedAndNothingIsRead)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    const juce::String broken ("void main() { gl_FragColor = undefinedThing; }");

    GLProgram program (kPassthroughVertexShader, broken);
    EXPECT_FALSE (program.didCompile());
    EXPECT_FALSE (program.link());
    EXPECT_FALSE (program.isLinked());

    // A pass built on it reports failure instead of reading back a blank frame.
    SxImageRgbaBytes image (4, 4);
    // A recognisable value in each pixel, so that a read-back that wrote anything at pixel (2, 2)
    // would show up below.
    image.fill (0x11223344u);
    GPUImageRawDataInput source;
    GPUImageFilter pass;
    ASSERT_TRUE (source.uploadBytes (image.getPixels(), SxPoint (4.0f, 4.0f)));
    // The failed pass is still attached and driven, to show that the failure lasts through
    // processData() and reaches the caller at the read-back.
    EXPECT_FALSE (pass.initWithFragmentShader (broken));
    source.addTarget (&pass);
    source.processData();
    EXPECT_FALSE (pass.readPixelsInto (image));
    EXPECT_TRUE (pass.hasFailed());
    EXPECT_EQ (image.getPixel (2, 2), 0x11223344u) << "the image is left as it was";
    source.cleanup();
    pass.cleanup();
}

// At global scope, as filter classes are: their cache key is the class name.
class CachedIdentity : public GPUImageFilter
{
};
// Behaves just like CachedIdentity; the different class name alone must give it a cache entry of
// its own.
class OtherCachedIdentity : public GPUImageFilter
{
};

namespace
{
// Builds a filter of the given class with caching on and returns its program after the filter is
// cleaned up and gone. The pointer is usable afterwards because the cache keeps the program, so a
// later build may replace the entry it came from.
template <typename Filter>
GLProgram* buildCached (const juce::String& fragment, bool verify = false)
{
    Filter filter;
    filter.useCache = true;
    filter.verifySource = verify;
    EXPECT_TRUE (filter.initWithFragmentShader (fragment));
    GLProgram* program = filter.getProgram();
    filter.cleanup();
    return program;
}
}

TEST (GLProgram, CacheBuildsOneProgramPerFilterClass)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    // The cache is global and may already hold entries from earlier tests, so sizes are compared
    // with this starting count.
    const int before = gProgramCache.size();

    GLProgram* first = buildCached<CachedIdentity> (gpu_test::identityFragment());
    GLProgram* second = buildCached<CachedIdentity> (gpu_test::identityFragment());
    EXPECT_EQ (first, second);
    EXPECT_EQ (gProgramCache.find ("CachedIdentity"), first) << "keyed by the class name";
    EXPECT_TRUE (first->isLinked()) << "a cached program outlives its filters";

    GLProgram* other = buildCached<OtherCachedIdentity> (gpu_test::identityFragment());
    EXPECT_NE (other, first);
    EXPECT_EQ (gProgramCache.size(), before + 2);

    // With the source checked, a changed fragment text replaces the entry.
    const juce::String changed = gpu_test::identityFragment() + "\n// changed\n";
    // Same class, different text: with verifySource set, the name alone is no longer enough for a
    // hit. The size staying at before + 2 shows that the entry was replaced and not added to.
    GLProgram* rebuilt = buildCached<OtherCachedIdentity> (changed, true);
    EXPECT_EQ (gProgramCache.find ("OtherCachedIdentity"), rebuilt);
    EXPECT_EQ (gProgramCache.fragmentTextOf ("OtherCachedIdentity"), changed);
    EXPECT_EQ (gProgramCache.size(), before + 2);
}
