// A project file as the program opens it, in all three forms ("VER3", "VER2", the older XML
// and image record): a read either fails with a reason and leaves nothing, or gives a set
// with values and a whole photo whose document keys, written again, read back the same.

#include "FuzzSupport.h"
#include "foundation/data/ProjectFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ProjectContents contents;
    const auto result = readProjectContainer (data, size, contents);
    if (result.failed())
    {
        FUZZ_CHECK (result.getErrorMessage().isNotEmpty());
        FUZZ_CHECK (contents.photo == nullptr);
        FUZZ_CHECK (contents.settings.getAllProperties().size() == 0);
        return 0;
    }
    FUZZ_CHECK (contents.photo != nullptr && contents.photo->getPixels() != nullptr);
    FUZZ_CHECK (contents.photo->width > 0 && contents.photo->height > 0);
    FUZZ_CHECK ((size_t) contents.photo->width * (size_t) contents.photo->height <= (size_t) 32767 * 32767);

    SxPropertySet again;
    FUZZ_CHECK (writeProjectDocumentKeys (again, *contents.photo, contents.horizontalResolution,
                                          contents.verticalResolution).wasOk());
    ProjectContents reread;
    readProjectDocumentKeys (again, reread);
    FUZZ_CHECK (reread.photo != nullptr && reread.photo->width == contents.photo->width
                && reread.photo->height == contents.photo->height);
    FUZZ_CHECK (std::memcmp (reread.photo->getPixels(), contents.photo->getPixels(),
                             (size_t) contents.photo->width * (size_t) contents.photo->height * 4) == 0);
    return 0;
}
