/*
 * Builds a share dialog in memory, reads back where its child components landed and checks what
 * reaches its callback. A recording owner stands in for the application: it stores the clicked
 * identifiers and counts the close requests. The test takes one dialog through a whole cycle:
 * cleared while unbuilt, built, filled, clicked, sent keys, cleared and built again. Titles and
 * buttons are added after buildDialog, because the content component is null before it and again
 * after clearDialog.
 */
#include "integration/SxProShareController.h"

#include "toolkit/widgets/SxColorComponent.h"

#include <gtest/gtest.h>

namespace
{
struct RecordingOwner : public SxProShareDialogCallback
{
    void shareButtonClicked (int identifier) override { clicked.add (identifier); }
    void closeShareDialog() override { ++closes; }

    juce::Array<int> clicked;
    int closes = 0;
};

// Every direct child of the content as "Kind x,y wxh": titles, buttons and dividers.
juce::StringArray layout (const SxProShareController& dialog)
{
    juce::StringArray rows;
    for (auto* child : dialog.getContent()->getChildren())
    {
        // Label is tried first, then Button; a child that is neither is reported as a line.
        // Buttons carry their identifier as component name, hence "button 0".
        const auto kind = dynamic_cast<juce::Label*> (child) != nullptr    ? juce::String ("title")
                          : dynamic_cast<juce::Button*> (child) != nullptr ? "button " + child->getName()
                                                                           : juce::String ("line");
        const auto b = child->getBounds();
        rows.add (kind + " " + juce::String (b.getX()) + "," + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + "x"
                  + juce::String (b.getHeight()));
    }
    return rows;
}
}

TEST (ShareDialog, TitlesAndButtonsStackAtTheirPlacesAndEntriesReportTheirIdentifier)
{
    RecordingOwner owner;
    SxProShareController dialog (owner);
    dialog.setBounds (0, 0, 280, 1640);
    dialog.clearDialog(); // never built: nothing happens
    EXPECT_FALSE (dialog.isBuilt());
    EXPECT_EQ (dialog.getContent(), nullptr);

    dialog.buildDialog();
    dialog.addSectionTitle ("Save");
    dialog.addShareButton ("Save", {}, 0);
    dialog.addSectionTitle ("Social");
    dialog.addShareButton ("Follow Us", {}, 8);
    const juce::StringArray expected {
        "title 5,-2 260x20", "line 10,18 260x1",                           // first title: no gap
        "button 0 20,23 240x32", "line 23,60 247x1",                        // +45 after a button
        "title 5,73 260x20", "line 10,93 260x1",                           // 68 + the 15 gap - 10
        "button 8 20,98 240x32", "line 23,135 247x1",
    };
    EXPECT_EQ (layout (dialog).joinIntoString (" | "), expected.joinIntoString (" | "));
    // The last button at 98 leaves the running position at 98 + 45 = 143; the content height is 5
    // more.
    EXPECT_EQ (dialog.getRunningY(), 143);
    EXPECT_EQ (dialog.getContentHeight(), 148);
    ASSERT_EQ (dialog.getEntries().size(), 2u);
    EXPECT_EQ (dialog.getEntries()[1]->name, "Follow Us");
    EXPECT_EQ (dialog.getEntries()[1]->identifier, 8);
    // No icon given: the question-mark stand-in.
    EXPECT_EQ (dialog.getEntries()[0]->icon.getWidth(), 57);

    for (auto* child : dialog.getContent()->getChildren())
        if (child->getName() == "8")
            dynamic_cast<juce::Button*> (child)->triggerClick();
    // triggerClick posts a message instead of calling the handler directly, so without running the
    // message loop here the owner would not have heard of the click yet.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (owner.clicked, juce::Array<int> (8));

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (owner.closes, 1);

    // Cleared, then built again: the layout starts over.
    dialog.clearDialog();
    EXPECT_FALSE (dialog.isBuilt());
    EXPECT_TRUE (dialog.getEntries().empty());
    EXPECT_EQ (dialog.getContent(), nullptr);
    dialog.buildDialog();
    dialog.addSectionTitle ("Send To...");
    EXPECT_EQ (layout (dialog)[0], "title 5,-2 260x20");
}
