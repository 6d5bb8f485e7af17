#pragma once

// The keys under which images are stored in a property set, shared by the image's own
// stored form and by the property set that lists the images it carries.

// An image stored under a prefix: prefix + one of these.
namespace storedImageKeys
{
inline constexpr const char* widthSuffix = "_width";
inline constexpr const char* heightSuffix = "_height";
inline constexpr const char* dataSuffix = "_data";
}

// The images a property set carries, listed in its pairs when it is written out: a count,
// then for each image i from 0 the image under prefix + i and its path under path + i.
struct StoredImageListKeys
{
    const char* count;
    const char* imagePrefix;
    const char* pathPrefix;
};
inline constexpr StoredImageListKeys storedColourImageKeys { "propertyImageCount", "propertyImage", "propertyPath" };
inline constexpr StoredImageListKeys storedAlphaImageKeys { "propertyAlphaImageCount", "propertyAlphaImage", "propertyAlphaPath" };
