/*
 * Keeps one immutable field for the process behind a mutex: setting swaps the shared pointer,
 * getting copies it.
 */
#include "effects/painting/PhotoTensorField.h"

#include <mutex>

namespace
{
std::mutex& fieldLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const SxTensorField>& currentField()
{
    static std::shared_ptr<const SxTensorField> field = std::make_shared<const SxTensorField>();
    return field;
}
} // namespace

void setPhotoTensorField (SxTensorField field)
{
    // Allocated before the lock is taken, so readers do not wait for it.
    auto next = std::make_shared<const SxTensorField> (std::move (field));
    std::lock_guard<std::mutex> hold (fieldLock());
    currentField() = std::move (next);
}

std::shared_ptr<const SxTensorField> getPhotoTensorField()
{
    std::lock_guard<std::mutex> hold (fieldLock());
    return currentField();
}
