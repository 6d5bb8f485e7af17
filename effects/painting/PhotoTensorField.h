#pragma once

#include "foundation/paint/TensorField.h"

#include <memory>

// The structure-tensor field of the current photo, shared by every painting layer of the
// process. The shell replaces it with every new photo and project load; renders take the
// current one at their start and keep it until they end, so a replacement while a render
// runs never pulls the field from under it.
void setPhotoTensorField (SxTensorField field);
// The current field; an empty field before the first photo.
std::shared_ptr<const SxTensorField> getPhotoTensorField();
