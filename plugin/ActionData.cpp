/*
 * Moves one text between the host's descriptor and the plug-in: reading copies it into the
 * globals, writing puts the contents of gMemoryStream into a new descriptor. Both reach the host
 * through gFilterRecord of pluginModule(), which has to be set beforehand, and both check the
 * host's procedure tables before using them. Each disposes of the descriptor it finds before
 * replacing or clearing it.
 */
#include "plugin/ActionData.h"
#include "plugin/PluginSteps.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The count is tested before the pointers, because a shorter table may end before the later ones.
bool hasHandleProcs (const FilterRecord& record)
{
    const auto* procs = record.handleProcs;
    return procs != nullptr && procs->numHandleProcs >= handleProcsCount && procs->newProc != nullptr
           && procs->disposeProc != nullptr && procs->getSizeProc != nullptr && procs->lockProc != nullptr
           && procs->unlockProc != nullptr;
}
}

// The handle procedures are not covered here; get_cstring and put_cstring test those themselves.
bool hasDescriptorProcs (const FilterRecord& record)
{
    const auto* parameters = record.descriptorParameters;
    if (parameters == nullptr || parameters->descriptorParametersVersion < descriptorParametersVersionCurrent)
        return false;
    const auto* read = parameters->readDescriptorProcs;
    const auto* write = parameters->writeDescriptorProcs;
    return read != nullptr && read->numReadDescriptorProcs >= readDescriptorProcsCount
           && read->openReadDescriptorProc != nullptr && read->closeReadDescriptorProc != nullptr
           && read->getKeyProc != nullptr && read->getTextProc != nullptr
           && write != nullptr && write->numWriteDescriptorProcs >= writeDescriptorProcsCount
           && write->openWriteDescriptorProc != nullptr && write->closeWriteDescriptorProc != nullptr
           && write->putTextProc != nullptr;
}

// The caller must have passed hasDescriptorProcs first, since the read table is used here without
// a test. The result is released with std::free.
char* get_cstring (ReadDescriptorRef reader)
{
    auto* record = pluginModule().gFilterRecord;
    if (record == nullptr || ! hasHandleProcs (*record))
        return nullptr;
    const auto& handles = *record->handleProcs;
    Handle text = nullptr;
    if (record->descriptorParameters->readDescriptorProcs->getTextProc (reader, &text) != noErr || text == nullptr)
        return nullptr;

    char* copy = nullptr;
    const int32_t size = handles.getSizeProc (text);
    if (size >= 0)
    {
        if (const char* bytes = handles.lockProc (text, false))
        {
            // One byte more for the terminator: a size of 5 allocates 6 and sets copy[5]. Widening
            // before adding keeps the largest int32_t from overflowing, and a size of 0 gives an
            // empty string, not null.
            copy = static_cast<char*> (std::malloc ((size_t) size + 1));
            if (copy != nullptr)
            {
                std::memcpy (copy, bytes, (size_t) size);
                copy[size] = 0;
            }
            handles.unlockProc (text);
        }
    }
    // The handle from getTextProc is ours, so it goes back whether or not the copy succeeded.
    handles.disposeProc (text);
    return copy;
}

OSErr16 put_cstring (WriteDescriptorRef writer, OSType key, const char* text)
{
    auto* record = pluginModule().gFilterRecord;
    if (record == nullptr || ! hasHandleProcs (*record))
        return memFullErr;
    const auto& handles = *record->handleProcs;
    const auto length = std::strlen (text);
    // The host counts handle sizes in int32_t, so a longer text cannot be passed on.
    if (length > (size_t) INT32_MAX)
        return memFullErr;
    // The terminator is left out: "abc" makes a handle of 3 bytes.
    Handle handle = handles.newProc ((int32_t) length);
    if (handle == nullptr)
        return memFullErr;
    if (char* bytes = handles.lockProc (handle, false))
    {
        std::memcpy (bytes, text, length);
        handles.unlockProc (handle);
    }
    // There is no dispose after this call, because the host takes the handle over.
    return record->descriptorParameters->writeDescriptorProcs->putTextProc (writer, key, handle);
}

bool ReadActionData()
{
    auto& module = pluginModule();
    auto* record = module.gFilterRecord;
    if (record == nullptr || ! hasDescriptorProcs (*record))
        return false;
    auto& parameters = *record->descriptorParameters;
    const auto& read = *parameters.readDescriptorProcs;

    // A list holding only its terminator asks for all items, so the loop picks out its own key.
    const OSType noKeys[] = { 0 };
    if (ReadDescriptorRef reader = read.openReadDescriptorProc (parameters.descriptor, noKeys))
    {
        OSType key = 0, type = 0;
        int32_t flags = 0;
        while (read.getKeyProc (reader, &key, &type, &flags))
        {
            if (key != recordedTextKey)
                continue;
            if (char* text = get_cstring (reader))
            {
                // The old text is freed only once a new copy exists, so a failed copy leaves the
                // earlier text in place. Pointer and length change together, and the length stops
                // at the first NUL.
                std::free (module.globals->recordedText);
                module.globals->recordedText = text;
                module.globals->recordedTextLength = std::strlen (text);
            }
        }
        read.closeReadDescriptorProc (reader);
        // The reader is closed before its descriptor is disposed of. Clearing the field afterwards
        // keeps WriteForAction from disposing of the same handle again.
        if (parameters.descriptor != nullptr && record->handleProcs != nullptr && record->handleProcs->disposeProc != nullptr)
            record->handleProcs->disposeProc (parameters.descriptor);
        parameters.descriptor = nullptr;
    }
    // True does not mean that a text was found, only that the host did not ask for the dialog.
    return parameters.playInfo != playInfoDisplayDialog;
}

int16_t WriteForAction()
{
    auto& module = pluginModule();
    auto* record = module.gFilterRecord;
    // With nothing to record, the host's descriptor stays as it is and the call still reports
    // success.
    if (module.gMemoryStreamSize == 0 || module.gMemoryStream == nullptr || record == nullptr || ! hasDescriptorProcs (*record))
        return noErr;
    auto& parameters = *record->descriptorParameters;
    const auto& write = *parameters.writeDescriptorProcs;
    WriteDescriptorRef writer = write.openWriteDescriptorProc();
    if (writer == nullptr)
        return noErr;

    // The returned text is kept NUL-terminated: it is recorded up to its first NUL.
    put_cstring (writer, recordedTextKey, module.gMemoryStream);

    if (parameters.descriptor != nullptr && record->handleProcs != nullptr && record->handleProcs->disposeProc != nullptr)
        record->handleProcs->disposeProc (parameters.descriptor);
    parameters.descriptor = nullptr;
    // Starts as null, so a close that delivers nothing leaves the host with no descriptor instead
    // of a stray value.
    Handle written = nullptr;
    write.closeWriteDescriptorProc (writer, &written);
    parameters.descriptor = written;
    parameters.recordInfo = 0;
    return noErr;
}
