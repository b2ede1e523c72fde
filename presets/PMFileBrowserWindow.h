#pragma once

#include "presets/PMHeldKeyGuard.h"
#include "presets/PMOwnerWindowFollower.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

// JUCE's file browser in a window of its own, for systems without zenity or kdialog.
// While any component is modal JUCE's VST2 wrapper keeps the editor alive past the host's
// close of the window, and the host's close of the plug-in then waits forever for JUCE's
// message thread. Nothing in this window stays modal: JUCE's own dialogue box is not used,
// and the path box edits its text without a modal state. Its owner deletes it with the
// editor, and it answers at most once.
class PMFileBrowserWindow : public juce::DocumentWindow, private juce::FileBrowserListener,
                            private PMOwnerWindowFollower::Delegate
{
public:
    // Answered with the chosen file, or a default File when the user cancels.
    using Answer = std::function<void (const juce::File&)>;

    // The window stays above the window that holds owner, when one is given.
    PMFileBrowserWindow (const juce::String& title, bool forSaving, const juce::String& pattern,
                         juce::Component* owner, Answer whenAnswered)
        : juce::DocumentWindow (title, juce::Colours::darkgrey, juce::DocumentWindow::closeButton),
          filter (pattern, "*", {}),
          browser (forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                             : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   {}, &filter, nullptr),
          content (browser),
          answer (std::move (whenAnswered))
    {
        setBackgroundColour (browser.findColour (juce::AlertWindow::backgroundColourId));
        setUsingNativeTitleBar (true);
        setContentNonOwned (&content, false);
        setLookAndFeel (&lookAndFeel);
        setResizable (true, false);
        setResizeLimits (300, 300, 1200, 1000);

        browser.addListener (this);
        content.okButton.onClick = [this] { okPressed(); };
        content.cancelButton.onClick = [this] { finish ({}); };
        // The browser stays usable while the question shows: the answer is for the file it names.
        content.question.overwriteButton.onClick = [this] { finish (fileAskedAbout); };
        content.question.cancelButton.onClick = [this] { showQuestion ({}); };
        selectionChanged();

        // JUCE's name field keeps Escape from the window and does nothing with it.
        if (auto* field = nameField())
            field->onEscapeKey = [this] { escapePressed(); };

        for (auto* taker : keyTakers())
            taker->addKeyListener (&heldKeys);
        lookAndFeel.onPathList = [this] (juce::Component& list) { watchPathList (list); };

        centreWithSize (600, 500);
        if (owner != nullptr)
        {
            follower = std::make_unique<PMOwnerWindowFollower> (*this, *owner, static_cast<PMOwnerWindowFollower::Delegate&> (*this));
            follower->stayAbove();
        }
        setVisible (true);
        toFront (true);

        // Hosts hide the plug-in's window without closing the editor: the browser follows it.
        if (follower != nullptr)
            follower->start();
    }

    ~PMFileBrowserWindow() override
    {
        follower.reset();
        // The path list, still down, goes with the path box, after the guard.
        if (pathList != nullptr)
            pathList->removeComponentListener (&pathListClosing);
        for (auto* taker : keyTakers())
            taker->removeKeyListener (&heldKeys);
        browser.removeListener (this);
        clearContentComponent();
        setLookAndFeel (nullptr);
    }

    void closeButtonPressed() override { finish ({}); }

    // Raises the window above every other and gives it the keyboard. A window manager is
    // asked to activate it; without one the window raises itself.
    void bringToFront();

    // The name field has the keyboard from the start: keys typed right after the window
    // opened would go elsewhere. Only a window on the screen can take the X focus, and
    // without a window manager nothing else gives it.
    void broughtToFront() override
    {
        if (keyboardGiven || ! isShowing())
            return;

        if (auto* field = nameField())
        {
            field->grabKeyboardFocus();
            keyboardGiven = field->hasKeyboardFocus (false);
        }
    }

    // JUCE hands the keyboard to the window itself when the window gets the X focus with no
    // child to give it back to, as when it opens; the name field, or Overwrite while the
    // question is asked, takes it from there.
    void focusGained (FocusChangeType) override
    {
        if (content.question.isVisible())
            content.question.overwriteButton.grabKeyboardFocus();
        else if (auto* pathField = openPathField())
            pathField->grabKeyboardFocus();
        else if (auto* field = nameField())
            field->grabKeyboardFocus();
    }

    // Return and Escape that no child took: the action button and Cancel, or the question's
    // Cancel while it is asked. They act on the press, as the name field does.
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key.isKeyCode (juce::KeyPress::escapeKey))
        {
            escapePressed();
            return true;
        }

        if (key.isKeyCode (juce::KeyPress::returnKey))
        {
            if (! content.question.isVisible() && content.okButton.isEnabled())
                okPressed();
            return true;
        }

        return juce::DocumentWindow::keyPressed (key);
    }

private:
    // JUCE's label, leaving the modal state that it enters while its text is edited. A
    // click elsewhere still ends the edit, since the text field then loses the keyboard.
    struct NonModalLabel : public juce::Label
    {
        void mouseUp (const juce::MouseEvent& e) override
        {
            juce::Label::mouseUp (e);
            leaveModalState();
        }

        void mouseDoubleClick (const juce::MouseEvent& e) override
        {
            juce::Label::mouseDoubleClick (e);
            leaveModalState();
        }

        void focusGained (FocusChangeType cause) override
        {
            juce::Label::focusGained (cause);
            leaveModalState();
        }

        // The window takes the keyboard itself when it gets the X focus back, and hands it
        // on (focusGained): a path being typed stays in the field meanwhile. A click on the
        // window's background still ends the edit.
        void textEditorFocusLost (juce::TextEditor& field) override
        {
            auto* window = findParentComponentOfClass<PMFileBrowserWindow>();
            const bool focusCameBack = window != nullptr && juce::Component::getCurrentlyFocusedComponent() == window
                                    && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
            if (! focusCameBack)
                juce::Label::textEditorFocusLost (field);
        }

        void leaveModalState()
        {
            if (isCurrentlyModal (false))
                exitModalState (0);
        }

        // Return and Escape end the edit and take the text field away, leaving the keyboard
        // with no one: the name field has it back. A click elsewhere ends the edit too,
        // without it.
        void textEditorReturnKeyPressed (juce::TextEditor& field) override
        {
            endEdit (field, [&] { juce::Label::textEditorReturnKeyPressed (field); });
        }

        void textEditorEscapeKeyPressed (juce::TextEditor& field) override
        {
            endEdit (field, [&] { juce::Label::textEditorEscapeKeyPressed (field); });
        }

        template <typename EndByLabel>
        void endEdit (juce::TextEditor& field, EndByLabel endByLabel)
        {
            const bool byKey = field.hasKeyboardFocus (false);
            auto* window = findParentComponentOfClass<PMFileBrowserWindow>();
            endByLabel();
            if (window != nullptr && byKey)
                window->giveNameFieldTheKeyboard();
        }
    };

    // Gives the path box, JUCE's editable combo box, a text field that never stays modal,
    // and tells of its list, which drops down in a window of its own.
    struct LookAndFeel : public juce::LookAndFeel_V4
    {
        juce::Label* createComboBoxTextBox (juce::ComboBox&) override { return new NonModalLabel(); }

        void preparePopupMenuWindow (juce::Component& list) override
        {
            if (onPathList != nullptr)
                onPathList (list);
        }

        std::function<void (juce::Component&)> onPathList;
    };

    // The browser, Cancel and the action button, and the question asked before a file is
    // replaced, shown in place of the buttons.
    struct Content : public juce::Component
    {
        // The answer on the right and Cancel left of it; what is left of the row is returned.
        static juce::Rectangle<int> placeAnswers (juce::Rectangle<int> row, juce::TextButton& answer, juce::TextButton& cancel)
        {
            for (auto* button : { &answer, &cancel })
            {
                button->changeWidthToFitText (row.getHeight());
                button->setBounds (row.removeFromRight (button->getWidth()));
                row.removeFromRight (16);
            }
            return row;
        }

        struct Question : public juce::Component
        {
            // Overwrite holds the keyboard while it asks; Escape cancels (the window's keys).
            Question()
            {
                addAndMakeVisible (message);
                addAndMakeVisible (overwriteButton);
                addAndMakeVisible (cancelButton);
            }

            void resized() override { message.setBounds (placeAnswers (getLocalBounds(), overwriteButton, cancelButton)); }

            juce::Label message;
            juce::TextButton overwriteButton { "Overwrite" }, cancelButton { "Cancel" };
        };

        explicit Content (juce::FileBrowserComponent& fileBrowser)
            : browser (fileBrowser), okButton (fileBrowser.getActionVerb())
        {
            addAndMakeVisible (browser);
            addAndMakeVisible (okButton);
            addAndMakeVisible (cancelButton);
            addChildComponent (question);
        }

        void resized() override
        {
            constexpr int buttonHeight = 26;
            auto area = getLocalBounds();
            browser.setBounds (area.removeFromTop (area.getHeight() - buttonHeight - 20).reduced (6, 6));
            const auto row = area.reduced (16, 10);
            question.setBounds (row);
            placeAnswers (row, okButton, cancelButton);
        }

        // An empty text puts the buttons back. The question holds the keyboard while it
        // is asked: the name field would keep Return and Escape from its buttons. False
        // when nothing changed.
        bool showQuestion (const juce::String& text)
        {
            // Asked again (another file double-clicked meanwhile), it names the new file.
            const bool asking = text.isNotEmpty();
            const bool renamed = asking && text != question.message.getText();
            question.message.setText (text, juce::dontSendNotification);
            if (asking == question.isVisible())
                return renamed;

            if (asking)
                focusBeforeQuestion = juce::Component::getCurrentlyFocusedComponent();

            question.setVisible (asking);
            okButton.setVisible (! asking);
            cancelButton.setVisible (! asking);

            if (asking)
                question.overwriteButton.grabKeyboardFocus();
            else if (focusBeforeQuestion != nullptr)
                focusBeforeQuestion->grabKeyboardFocus();
            return true;
        }

        juce::FileBrowserComponent& browser;
        juce::TextButton okButton, cancelButton { "Cancel" };
        Question question;
        juce::Component::SafePointer<juce::Component> focusBeforeQuestion;
    };

    bool isAnswered() const noexcept { return answer == nullptr; }

    // JUCE's browser keeps its name field to itself; it is its one text editor.
    juce::TextEditor* nameField()
    {
        for (auto* child : browser.getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;
        return nullptr;
    }

    // The path list takes the keys while it is down. The Escape that closes it, held,
    // would then cancel the browser, and the Return that picks from it drop it again. It
    // is deleted once closed, before a held key repeats.
    struct PathListClosing : public juce::ComponentListener
    {
        explicit PathListClosing (PMHeldKeyGuard& g) : guard (g) {}
        void componentBeingDeleted (juce::Component&) override { guard.noteChange(); }
        PMHeldKeyGuard& guard;
    };

    void watchPathList (juce::Component& list)
    {
        if (pathList != nullptr)
            pathList->removeComponentListener (&pathListClosing);
        pathList = &list;
        list.addComponentListener (&pathListClosing);
    }

    // Everything in the window that acts on Return or Escape (the path box drops its list
    // on Return); other keys go up to the window.
    std::vector<juce::Component*> keyTakers()
    {
        std::vector<juce::Component*> takers { this, &content.okButton, &content.cancelButton,
                                               &content.question.overwriteButton, &content.question.cancelButton };
        for (auto* child : browser.getChildren())
            if (dynamic_cast<juce::TextEditor*> (child) != nullptr || dynamic_cast<juce::ListBox*> (child) != nullptr
                || dynamic_cast<juce::ComboBox*> (child) != nullptr)
                takers.push_back (child);
        return takers;
    }

    void showQuestion (const juce::String& text)
    {
        if (content.showQuestion (text))
            heldKeys.noteChange();
    }

    void escapePressed()
    {
        if (content.question.isVisible())
            showQuestion ({});
        else
            finish ({});
    }

    // With the name as it was typed: the next key adds to it.
    void giveNameFieldTheKeyboard()
    {
        // The key that ended the edit, held, would confirm or cancel from there.
        heldKeys.noteChange();
        if (auto* field = nameField(); field != nullptr && isShowing())
        {
            field->grabKeyboardFocus();
            field->moveCaretToEnd();
        }
    }

    // Hidden with the host's window that holds the owner, and back above it, or above the
    // window the host puts it in next, when it shows again: where it was, with the path list
    // closed and what was typed still there.
    void ownerHidden() override;
    void ownerShown() override;

    // JUCE's path box, whose text field is open while a path is typed.
    juce::ComboBox* pathBox()
    {
        for (auto* child : browser.getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return box;
        return nullptr;
    }

    // The path box's text, which opens a text field while a path is typed into it.
    juce::Label* pathLabel()
    {
        if (auto* box = pathBox())
            for (auto* child : box->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    return label;
        return nullptr;
    }

    juce::TextEditor* openPathField()
    {
        auto* label = pathLabel();
        return label != nullptr ? label->getCurrentTextEditor() : nullptr;
    }

    // A path being typed when the window hid; its text field would take it as entered on
    // losing the keyboard, and the browser would go to the folder it names so far.
    struct PathEdit
    {
        bool open = false;
        juce::String text;
        int caret = 0;
    };

    void okPressed()
    {
        // Return reaches both the name field and the button.
        if (isAnswered() || ! browser.currentFileIsValid())
            return;

        const auto file = browser.getSelectedFile (0);

        if (browser.isSaveMode() && file.exists())
        {
            fileAskedAbout = file;
            showQuestion ("Replace " + file.getFileName() + "?");
        }
        else
            finish (file);
    }

    // The window hides before it answers: its owner may open the next one from the answer.
    void finish (const juce::File& file)
    {
        if (auto whenAnswered = std::exchange (answer, nullptr))
        {
            setVisible (false);
            whenAnswered (file);
        }
    }

    void selectionChanged() override { content.okButton.setEnabled (browser.currentFileIsValid()); }
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override
    {
        selectionChanged();
        okPressed();
    }
    // A folder opened by Return, held, would confirm in it: by a row, a typed folder name
    // or a path.
    void browserRootChanged (const juce::File&) override { heldKeys.noteChange(); }

    LookAndFeel lookAndFeel;
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    Content content;
    Answer answer;
    juce::File fileAskedAbout;
    bool keyboardGiven = false;
    PMHeldKeyGuard heldKeys;
    PathListClosing pathListClosing { heldKeys };
    juce::Component::SafePointer<juce::Component> pathList;
    PathEdit pathEdit;
    std::unique_ptr<PMOwnerWindowFollower> follower;

    JUCE_DECLARE_NON_COPYABLE (PMFileBrowserWindow)
};
