/*
 * Hashes a name by multiplying by 31 per byte: "ab" gives 97 * 31 + 98 = 3105.
 */
#include "foundation/data/EmbeddedImages.h"

uint32_t hashEmbeddedResourceName (const char* name) noexcept
{
    uint32_t hash = 0;
    if (name == nullptr)
        return hash;

    for (const char* p = name; *p != 0; ++p)
        hash = hash * 31u + (uint32_t) (int32_t) (signed char) *p;

    return hash;
}
