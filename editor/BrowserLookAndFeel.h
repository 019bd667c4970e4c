// The save browser's look: the framework file browser dressed in the panel's style (a
// dark list with cream text in the panel's typeface, brass highlights and folder marks,
// dark text boxes with a brass focus ring) and its folder box showing the browsed
// folder relative to the folder the browser started in. Behaviour is the framework's.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class BrowserLookAndFeel : public juce::LookAndFeel_V3
{
public:
    // `root` is shown as `rootName`, folders below it as "rootName/sub/folder"; folders
    // elsewhere by their full path.
    BrowserLookAndFeel (const juce::File& root, const juce::String& rootName);
    ~BrowserLookAndFeel() override;

    // What the folder box shows for `folder`.
    juce::String folderText (const juce::File& folder) const;

    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox,
                                     juce::Button* goUpButton) override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent&) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    // The font of the file name box's text (a text editor takes no font from its look).
    static juce::Font textFont();

private:
    const juce::File root;
    const juce::String rootName;
};
