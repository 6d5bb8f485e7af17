/*
 * Builds shader programs, finds their attributes and uniforms, decodes stored shader texts and
 * keeps finished programs by key. A GLProgram is used in a fixed order: construct, add the
 * attributes, link, then use it and set uniforms. Construction does not throw on failure; the
 * failure is remembered and makes link return false. ProgramCache owns the programs it is given
 * and hands out plain pointers, with separate entries for each GPU lane.
 */
#include "gpu/GLProgram.h"

#include "platform/SystemLog.h"

namespace
{
// Fetches the driver's message for a shader or a program; the two kinds need different GL calls
// for the same steps.
juce::String readInfoLog (GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv (object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv (object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the closing null, so 1 means an empty message.
    if (length <= 1)
        return "(no log)";

    std::vector<GLchar> text ((size_t) length + 1, 0);
    GLsizei written = 0;
    if (isProgram)
        glGetProgramInfoLog (object, length, &written, text.data());
    else
        glGetShaderInfoLog (object, length, &written, text.data());
    // Keeps the driver's count inside the buffer before it is used as a text length.
    written = juce::jlimit<GLsizei> (0, length, written);
    return juce::String::fromUTF8 (text.data(), (int) written).trim();
}

// A compiled shader object, or 0 with the driver's message in the system log.
GLuint compileShader (GLenum kind, const juce::String& text)
{
    const char* kindName = kind == GL_VERTEX_SHADER ? "vertex" : "fragment";
    const GLuint shader = glCreateShader (kind);
    if (shader == 0)
    {
        platform::writeToSystemLog (juce::String ("GPU: could not create a ") + kindName + " shader");
        return 0;
    }

    // The pointer belongs to text and needs to last only for the next call, because glShaderSource
    // copies the string. A null length array means that the text ends at its null.
    const char* source = text.toRawUTF8();
    glShaderSource (shader, 1, &source, nullptr);
    glCompileShader (shader);

    // glCompileShader returns nothing, so success has to be asked for separately.
    GLint status = 0;
    glGetShaderiv (shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
    {
        platform::writeToSystemLog (juce::String ("GPU: ") + kindName + " shader did not compile: "
                                    + readInfoLog (shader, false));
        glDeleteShader (shader);
        return 0;
    }
    return shader;
}
}

// Works by plain text replacement, not by parsing: "varying highp vec2 p;" becomes "varying vec2
// p;". The blank belongs to the pattern, so no double blank is left.
juce::String stripPrecisionQualifiers (juce::String text)
{
    // The whole statements go first, so that removing a bare qualifier never leaves a
    // statement without its qualifier behind.
    for (const char* word : { "precision highp float;", "precision highp int;", "highp ", "mediump ", "lowp " })
        text = text.replace (word, "");
    return text;
}

juce::String decodeShaderSource (const juce::String& key, const juce::String& stored)
{
    // Gives the value 0 to 63 of a Base64 character, or -1 for any other character, "=" included;
    // -1 ends the decoding loop.
    auto sextet = [] (juce::juce_wchar c) -> int
    {
        if (c >= 'A' && c <= 'Z') return (int) (c - 'A');
        if (c >= 'a' && c <= 'z') return (int) (c - 'a') + 26;
        if (c >= '0' && c <= '9') return (int) (c - '0') + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };

    std::vector<uint8_t> bytes;
    int group[4] = {};
    int inGroup = 0;
    for (auto p = stored.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const int v = sextet (*p);
        if (v < 0)
            break;
        group[inGroup++] = v;
        if (inGroup == 4)
        {
            // Four values of 6 bits make three bytes. "TWFu" gives 19, 22, 5, 46 and from them 77,
            // 97, 110, which is "Man".
            bytes.push_back ((uint8_t) ((group[0] << 2) | (group[1] >> 4)));
            bytes.push_back ((uint8_t) (((group[1] & 15) << 4) | (group[2] >> 2)));
            bytes.push_back ((uint8_t) (((group[2] & 3) << 6) | group[3]));
            inGroup = 0;
        }
    }
    // A cut-off group still gives its complete bytes: "TWE" gives 77 and 97. The bits left over
    // are dropped.
    if (inGroup >= 2)
        bytes.push_back ((uint8_t) ((group[0] << 2) | (group[1] >> 4)));
    if (inGroup == 3)
        bytes.push_back ((uint8_t) (((group[1] & 15) << 4) | (group[2] >> 2)));

    const int keyLength = key.length();
    juce::String result;
    result.preallocateBytes (bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Each byte becomes one character, with no UTF-8 decoding. XOR undoes itself, so the same
        // key that encoded a byte restores it: byte 0x41 with key character 0x61 gives 0x20, a
        // blank.
        juce::juce_wchar c = bytes[i];
        if (keyLength > 0)
            c ^= key[(int) (i % (size_t) keyLength)];
        result += c;
    }
    return result;
}

GLProgram::GLProgram (const juce::String& vertexText, const juce::String& fragmentText)
{
    program = glCreateProgram();
    if (program == 0)
    {
        platform::writeToSystemLog ("GPU: could not create a shader program");
        return;
    }

    // Both texts are compiled even if the first one fails, so that the log shows the errors of
    // both.
    vertexShader = compileShader (GL_VERTEX_SHADER, stripPrecisionQualifiers (vertexText));
    fragmentShader = compileShader (GL_FRAGMENT_SHADER, stripPrecisionQualifiers (fragmentText));
    compiled = vertexShader != 0 && fragmentShader != 0;
    if (vertexShader != 0)
        glAttachShader (program, vertexShader);
    if (fragmentShader != 0)
        glAttachShader (program, fragmentShader);
}

GLProgram::~GLProgram()
{
    // Shaders are still held here only if link never succeeded, since a successful link zeroes
    // both names.
    if (vertexShader != 0)
        glDeleteShader (vertexShader);
    if (fragmentShader != 0)
        glDeleteShader (fragmentShader);
    // GL puts off deleting a program that is in use, so it is taken out of use first.
    glUseProgram (0);
    if (program != 0)
        glDeleteProgram (program);
}

void GLProgram::addAttribute (const juce::String& name)
{
    if (attributes.contains (name))
        return;
    // The name is listed even without a program object, so attributeIndex still answers. The
    // location is the position in the list: the first name gets 0, the second 1.
    attributes.add (name);
    if (program != 0)
        glBindAttribLocation (program, (GLuint) (attributes.size() - 1), name.toRawUTF8());
}

int GLProgram::attributeIndex (const juce::String& name) const
{
    // Answers from the list without asking the driver, so it also works before link.
    return attributes.indexOf (name);
}

int GLProgram::uniformIndex (const juce::String& name) const
{
    if (program == 0)
        return -1;
    // Locations of an unlinked program are not final: ask each time until it links.
    if (! linked)
        return (int) glGetUniformLocation (program, name.toRawUTF8());
    const auto found = uniformLocations.find (name);
    if (found != uniformLocations.end())
        return found->second;
    const int location = (int) glGetUniformLocation (program, name.toRawUTF8());
    // A result of -1 is stored as well, so a missing uniform is not looked up again. GL ignores a
    // uniform set at location -1, so callers need not test for it.
    uniformLocations.emplace (name, location);
    return location;
}

bool GLProgram::link()
{
    if (! compiled)
    {
        platform::writeToSystemLog ("GPU: shader program not linked, a shader did not compile");
        return false;
    }

    // A new link may move the uniforms, so the remembered locations are dropped before linking,
    // whether or not it succeeds.
    uniformLocations.clear();
    linked = false;
    glLinkProgram (program);
    GLint status = 0;
    glGetProgramiv (program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        platform::writeToSystemLog ("GPU: shader program did not link: " + readInfoLog (program, true));
        return false;
    }

    // The shaders are still attached, so GL only marks them and frees them together with the
    // program. Zeroing the names keeps the destructor from deleting them again.
    glDeleteShader (vertexShader);
    glDeleteShader (fragmentShader);
    vertexShader = 0;
    fragmentShader = 0;
    linked = true;
    return true;
}

void GLProgram::use()
{
    glUseProgram (program);
}

//==============================================================================
int ProgramCache::indexOf (const juce::String& key) const
{
    // Searches the calling thread's lane in order. add keeps each key unique, so the first match
    // is the only one.
    const auto& keys = entries().keys;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return (int) i;
    return -1;
}

GLProgram* ProgramCache::find (const juce::String& key) const
{
    const int i = indexOf (key);
    // The cache keeps ownership; the pointer is good until this key is removed or replaced.
    return i < 0 ? nullptr : entries().programs[(size_t) i].get();
}

juce::String ProgramCache::fragmentTextOf (const juce::String& key) const
{
    const int i = indexOf (key);
    return i < 0 ? juce::String() : entries().fragmentTexts[(size_t) i];
}

void ProgramCache::remove (const juce::String& key)
{
    const int i = indexOf (key);
    if (i < 0)
        return;
    // The three lists run in parallel, so the same index must be erased from each. Erasing the
    // program runs its destructor, which makes GL calls and needs the lane's context current.
    auto& e = entries();
    e.keys.erase (e.keys.begin() + i);
    e.programs.erase (e.programs.begin() + i);
    e.fragmentTexts.erase (e.fragmentTexts.begin() + i);
}

GLProgram* ProgramCache::add (const juce::String& key, std::unique_ptr<GLProgram> program,
                              const juce::String& fragmentText)
{
    // Replacing a key deletes the old program, so pointers to it obtained earlier become invalid.
    remove (key);
    auto& e = entries();
    e.keys.push_back (key);
    e.programs.push_back (std::move (program));
    e.fragmentTexts.push_back (fragmentText);
    // Stays valid while the list grows, because growing moves the owning pointers and not the
    // programs.
    return e.programs.back().get();
}

// Deliberately never destroyed (see the header).
ProgramCache& gProgramCache = *new ProgramCache();
