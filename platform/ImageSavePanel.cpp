/*
 * Decides the name, format and quality of a picture to be saved, and lets the user change them in
 * a modal save dialog. The model keeps name, type and extension in step: a name's extension picks
 * the type, and a format choice rewrites the extension. The dialog works on a copy of the caller's
 * model, held in a session that a function-local static owns. Closing the dialog only hides it; a
 * later message takes the session out of the static and hands the chosen file and the changed copy
 * to the completion.
 */
#include "platform/ImageSavePanel.h"

namespace platform
{
namespace
{
struct FormatRow
{
    ImageFileType type;
    const char* extension;
};

// Menu index order: "JPEG", "JPEG2000", "PNG", "TIFF".
const FormatRow formatRows[] = {
    { ImageFileType::jpeg, "jpg" },
    { ImageFileType::jpeg2000, "jp2" },
    { ImageFileType::png, "png" },
    { ImageFileType::tiff, "tiff" },
};

// Gives -1 for a type without a row, which fileTypeChanged treats as an index outside the menu.
// The 4 here and there must match the number of rows.
int indexOfType (ImageFileType type)
{
    for (int i = 0; i < 4; ++i)
        if (formatRows[i].type == type)
            return i;
    return -1;
}
}

const juce::StringArray& ImageSavePanelModel::formatNames()
{
    static const juce::StringArray names { "JPEG", "JPEG2000", "PNG", "TIFF" };
    return names;
}

void ImageSavePanelModel::setNameFieldStringValue (const juce::String& newName)
{
    name = newName;
    // File parses absolute paths, hence the leading slash: "cat.PNG" is looked at as "/cat.PNG"
    // and gives the extension ".PNG".
    if (const auto named = imageFileTypeForExtension (juce::File::createFileWithoutCheckingPath ("/" + newName).getFileExtension()))
        type = *named;
}

void ImageSavePanelModel::proposeNameFor (const juce::File& photo)
{
    const juce::String stem = photo != juce::File() ? photo.getFileNameWithoutExtension() + " painting" : juce::String ("Painting");
    // JPEG is set first because an unknown extension leaves the type alone: for "cat.gif" the name
    // starts as "cat painting.gif", the type stays JPEG, and fileTypeChanged turns the name into
    // "cat painting.jpg".
    type = ImageFileType::jpeg;
    setNameFieldStringValue (stem + (photo.hasFileExtension ("") ? juce::String (".jpg") : photo.getFileExtension()));
    selectedIndex = indexOfType (type);
    fileTypeChanged (selectedIndex);
    // Runs only when a folder is set. If "cat painting.jpg" exists there, it tries "cat painting
    // 2.jpg", then 3, and stops at the first free name.
    for (int n = 2; directory != juce::File() && directory.getChildFile (name).exists(); ++n)
        name = stem + " " + juce::String (n) + "." + allowedExtension;
}

void ImageSavePanelModel::configureSavePanel()
{
    selectedIndex = indexOfType (type);
    fileTypeChanged (selectedIndex);
}

void ImageSavePanelModel::fileTypeChanged (int index)
{
    selectedIndex = index;
    if (index >= 0 && index < 4)
    {
        type = formatRows[index].type;
        allowedExtension = formatRows[index].extension;
        if (index == 0)
            bestLabel = "Best";
        else if (index == 1)
            bestLabel = "Lossless";
    }
    else
    {
        allowedExtension = "jpg";
    }
    qualityVisible = index < 2;

    // Only a name that has an extension gets the new one.
    const int dot = name.lastIndexOfChar ('.');
    // A dot at the very start or end does not count: ".jpg" and "cat." stay as they are, while
    // "cat.jpg" becomes "cat.png" for index 2.
    if (dot > 0 && dot < name.length() - 1)
        name = name.substring (0, dot + 1) + allowedExtension;
}

ImageWriteProperties ImageSavePanelModel::getImageProperties() const
{
    ImageWriteProperties properties;
    // Slider 80 gives 0.8. PNG and TIFF keep the default quality of ImageWriteProperties.
    if (type == ImageFileType::jpeg || type == ImageFileType::jpeg2000)
        properties.quality = (float) quality / 100.0f;
    return properties;
}

std::unique_ptr<ImageWriter> ImageSavePanelModel::getImageDestination (const juce::File& chosen, const ImageWriteProperties& extra) const
{
    if (chosen == juce::File())
        return nullptr;
    ImageWriteProperties properties = extra;
    // The quality in extra is overwritten; its other properties pass through.
    properties.quality = getImageProperties().quality;
    return std::make_unique<ImageWriter> (type, chosen, properties);
}

juce::File ImageSavePanelModel::startFolder (const juce::String& lastDirectoryForSave, bool useImageLocation, const juce::File& imageFile)
{
    if (useImageLocation && imageFile != juce::File())
        return imageFile.getParentDirectory();
    if (lastDirectoryForSave.isNotEmpty() && juce::File::isAbsolutePath (lastDirectoryForSave))
        return juce::File (lastDirectoryForSave);
    return {};
}

//==============================================================================
namespace
{
// The format and quality controls beside the file browser.
class FormatStrip : public juce::FilePreviewComponent
{
public:
    std::function<void (int index)> onFormatChanged;
    std::function<void (int value)> onQualityChanged;

    FormatStrip()
    {
        formatLabel.setText ("Format", juce::dontSendNotification);
        qualityLabel.setText ("Quality", juce::dontSendNotification);
        leastLabel.setText ("Least", juce::dontSendNotification);
        for (auto* label : { &leastLabel, &bestLabel })
            label->setFont (juce::Font (11.0f));
        formats.addItemList (ImageSavePanelModel::formatNames(), 1);
        formats.setName ("Format");
        formats.onChange = [this] { if (onFormatChanged) onFormatChanged (formats.getSelectedItemIndex()); };
        quality.setName ("Quality");
        quality.setRange (0.0, 100.0, 1.0);
        quality.setSliderStyle (juce::Slider::LinearHorizontal);
        quality.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        quality.onValueChange = [this] { if (onQualityChanged) onQualityChanged ((int) quality.getValue()); };
        for (juce::Component* c : std::initializer_list<juce::Component*> { &formatLabel, &formats, &qualityLabel, &quality, &leastLabel, &bestLabel })
            addAndMakeVisible (c);
    }

    // Brings the controls in line with the model. No notification is sent, or a change made here
    // would come back through onFormatChanged or onQualityChanged as if the user had made it.
    void show (const ImageSavePanelModel& model)
    {
        formats.setSelectedItemIndex (model.getSelectedIndex(), juce::dontSendNotification);
        quality.setValue (model.getQuality(), juce::dontSendNotification);
        bestLabel.setText (model.getBestLabel(), juce::dontSendNotification);
        for (juce::Component* c : std::initializer_list<juce::Component*> { &qualityLabel, &quality, &leastLabel, &bestLabel })
            c->setVisible (model.isQualityVisible());
    }

    void selectedFileChanged (const juce::File&) override {}

    void resized() override
    {
        formatLabel.setBounds (8, 8, 60, 24);
        formats.setBounds (70, 8, 160, 24);
        qualityLabel.setBounds (8, 44, 60, 24);
        quality.setBounds (70, 44, 160, 24);
        leastLabel.setBounds (76, 68, 50, 14);
        bestLabel.setBounds (176, 68, 66, 14);
    }

private:
    juce::Label formatLabel, qualityLabel, leastLabel, bestLabel;
    juce::ComboBox formats;
    juce::Slider quality;
};

// One dialog and everything it shows, alive while it is open.
struct SaveDialogSession
{
    // The order of the members matters: the last is destroyed first, so the box goes before the
    // browser it shows, and the browser before the strip and filter it points to.
    ImageSavePanelModel model;
    juce::WildcardFileFilter filter { "*.jpg", "*", "Images" };
    FormatStrip strip;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    std::unique_ptr<juce::FileChooserDialogBox> box;
    ImageSaveDialog::Completion whenDone;

    void applyFormat (int index)
    {
        // The name as the user left it, then the format's extension on it.
        model.setNameFieldStringValue (browser->getSelectedFile (0).getFileName());
        // Must follow the name: with "cat.png" typed and TIFF chosen, the name sets the type to
        // PNG, then index 3 makes it TIFF and the name "cat.tiff". The other way round the typed
        // extension would win.
        model.fileTypeChanged (index);
        filter = juce::WildcardFileFilter ("*." + model.getAllowedExtension(), "*", "Images");
        browser->setFileFilter (&filter);
        browser->setFileName (model.getNameFieldStringValue());
        strip.show (model);
    }
};

// The browser's name field: the text editor that holds the proposed name.
juce::TextEditor* findNameField (juce::Component& root, const juce::String& name)
{
    // Searches depth first and takes the first editor with exactly this text, so the caller must
    // pass the name the browser was given.
    for (auto* child : root.getChildren())
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child); editor != nullptr && editor->getText() == name)
            return editor;
        if (auto* found = findNameField (*child, name))
            return found;
    }
    return nullptr;
}

std::unique_ptr<SaveDialogSession>& currentSession()
{
    static std::unique_ptr<SaveDialogSession> session;
    return session;
}
}

void ImageSaveDialog::launch (const ImageSavePanelModel& model, juce::Component* parent, Completion whenDone)
{
    auto session = std::make_unique<SaveDialogSession>();
    session->model = model;
    session->model.configureSavePanel();
    session->whenDone = std::move (whenDone);
    session->filter = juce::WildcardFileFilter ("*." + session->model.getAllowedExtension(), "*", "Images");

    // Falls back to the pictures folder and then to the home folder when the one before is not an
    // existing folder.
    juce::File folder = session->model.getDirectory();
    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userPicturesDirectory);
    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    session->browser = std::make_unique<juce::FileBrowserComponent> (
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
        folder.getChildFile (session->model.getNameFieldStringValue()), &session->filter, &session->strip);
    session->strip.setSize (250, 90);
    session->strip.show (session->model);
    // Moving the unique_ptr into the static does not move the session itself, so this pointer
    // stays good for the callbacks below.
    auto* raw = session.get();
    session->strip.onFormatChanged = [raw] (int index) { raw->applyFormat (index); };
    session->strip.onQualityChanged = [raw] (int value) { raw->model.setQuality (value); };

    session->box = std::make_unique<juce::FileChooserDialogBox> (session->model.getTitle(), juce::String(), *session->browser,
                                                                 true, juce::Colours::lightgrey, parent);
    // Coordinates are relative to parent. A parent of 1000 x 700 gives a box of 720 x 520 at (140,
    // 90); one of 600 x 400 is covered fully.
    if (parent != nullptr)
        session->box->setBounds (parent->getLocalBounds().withSizeKeepingCentre (juce::jmin (parent->getWidth(), 720),
                                                                                 juce::jmin (parent->getHeight(), 520)));
    else
        session->box->centreWithDefaultSize (nullptr);
    session->box->setVisible (true);

    // Stored before the modal state starts, because its callback finds the session through
    // currentSession.
    currentSession() = std::move (session);
    // The final false keeps JUCE from deleting the box on dismissal: the session owns it.
    raw->box->enterModalState (true, juce::ModalCallbackFunction::create ([] (int result)
    {
        if (currentSession() == nullptr)
            return;
        currentSession()->box->setVisible (false);
        // The completion may run a modal loop of its own (the full-size render), which must
        // not run inside the modal manager's callback: it runs from a message of its own.
        // The session stays current (hidden) until then, and goes once it has run.
        juce::MessageManager::callAsync ([result]
        {
            // Emptying the static first lets the completion launch another dialog without
            // destroying this session, whose model it is still using.
            auto finished = std::move (currentSession());
            if (finished == nullptr)
                return;
            const juce::File chosen = result != 0 ? finished->browser->getSelectedFile (0) : juce::File();
            if (chosen != juce::File())
                finished->model.setDirectory (chosen.getParentDirectory());
            if (finished->whenDone)
                finished->whenDone (result != 0 && chosen != juce::File() ? 1 : 0, chosen, finished->model);
            // Hands the session to one more message, so its windows are destroyed after this one
            // has returned. The shared_ptr is needed because callAsync takes a std::function,
            // whose target must be copyable.
            juce::MessageManager::callAsync ([gone = std::shared_ptr<SaveDialogSession> (std::move (finished))] {});
        });
    }), false);

    // Typing goes into the name at once, over the part before the extension; Return saves.
    if (auto* nameField = findNameField (*raw->browser, raw->model.getNameFieldStringValue()))
    {
        // Comes after enterModalState, which gives the focus to the box. "cat painting.jpg" has
        // its dot at 12, so characters 0 to 11 are selected; without a dot past the first
        // character the whole name is.
        nameField->grabKeyboardFocus();
        const int dot = nameField->getText().lastIndexOfChar ('.');
        nameField->setHighlightedRegion ({ 0, dot > 0 ? dot : nameField->getTotalNumChars() });
    }
}

juce::Component* ImageSaveDialog::getShowingDialog()
{
    return currentSession() != nullptr ? currentSession()->box.get() : nullptr;
}
}
