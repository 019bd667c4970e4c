/*
 * Restyles the plugin's file browser dialog with the panel's palette and font. The constructor
 * fills this look-and-feel's colour table once, and the drawing overrides read colours back
 * through findColour, so a colour set on a component itself still takes precedence. Each row gets
 * a folder or knob mark before its name. The folder box shows paths relative to the root given at
 * construction, through folderText. The layout and up-key overrides shape the dialog around the
 * folder box, the list and the name box.
 */
#include "BrowserLookAndFeel.h"
#include "PanelFont.h"
#include "PanelPalette.h"

namespace
{
const juce::Colour cream = PanelPalette::print;
const juce::Colour creamDim = PanelPalette::printDim;
const juce::Colour brass = PanelPalette::brass;
const juce::Colour well (0xff0e1013); // list and text boxes: a recess in the dialog
const juce::Colour edge = PanelPalette::dialogEdge;
const juce::Colour raised (0xff2a2e33); // keys and the folder box
// Shared by textFont and the row drawing, so the browser's rows and its other text come out at one
// size.
constexpr float rowTextHeight = 14.0f;

// A folder: a tab and a body, outlined.
void drawFolderMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // The 15 by 11 box is centred in the given area, so the mark stays centred at any row height;
    // the tab runs 5.5 px along the top, drops 2 px by x + 7, and the body's top edge continues at
    // that height to the right.
    const auto box = area.withSizeKeepingCentre (15.0f, 11.0f);
    juce::Path folder;
    folder.startNewSubPath (box.getX(), box.getBottom());
    folder.lineTo (box.getX(), box.getY());
    folder.lineTo (box.getX() + 5.5f, box.getY());
    folder.lineTo (box.getX() + 7.0f, box.getY() + 2.0f);
    folder.lineTo (box.getRight(), box.getY() + 2.0f);
    folder.lineTo (box.getRight(), box.getBottom());
    folder.closeSubPath();
    // A quarter-alpha fill under a full-alpha outline gives a tinted shape; mitered joins keep the
    // tab's corners sharp.
    g.setColour (colour.withAlpha (0.25f));
    g.fillPath (folder);
    g.setColour (colour);
    g.strokePath (folder, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered));
}

// A preset: a small knob with its pointer.
void drawPresetMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto knob = area.withSizeKeepingCentre (10.0f, 10.0f);
    g.setColour (colour);
    g.drawEllipse (knob, 1.2f);
    // The pointer runs from the centre to 2.5 px right of it and 1 px below the knob's top,
    // leaning slightly right of straight up.
    g.drawLine (knob.getCentreX(), knob.getCentreY(), knob.getCentreX() + 2.5f, knob.getY() + 1.0f, 1.2f);
}
} // namespace

BrowserLookAndFeel::BrowserLookAndFeel (const juce::File& rootFolder, const juce::String& nameOfRoot)
    : root (rootFolder), rootName (nameOfRoot)
{
    using FB = juce::FileBrowserComponent;
    using DC = juce::DirectoryContentsDisplayComponent;
    // Pairs of colour ID and colour; the loop below applies each one to this look-and-feel as the
    // default that components without their own colour fall back to.
    const std::pair<int, juce::Colour> palette[] = {
        { DC::highlightColourId, brass.withAlpha (0.32f) },
        { DC::textColourId, cream },
        { DC::highlightedTextColourId, juce::Colours::white },
        { juce::ListBox::backgroundColourId, well },
        { juce::ListBox::outlineColourId, edge },
        { juce::ListBox::textColourId, cream },
        { FB::currentPathBoxBackgroundColourId, raised },
        { FB::currentPathBoxTextColourId, cream },
        { FB::currentPathBoxArrowColourId, brass },
        { FB::filenameBoxBackgroundColourId, well },
        { FB::filenameBoxTextColourId, cream },
        { juce::TextEditor::backgroundColourId, well },
        { juce::TextEditor::textColourId, cream },
        { juce::TextEditor::highlightColourId, brass.withAlpha (0.4f) },
        { juce::TextEditor::highlightedTextColourId, juce::Colours::white },
        { juce::TextEditor::outlineColourId, edge },
        { juce::TextEditor::focusedOutlineColourId, brass },
        { juce::CaretComponent::caretColourId, cream },
        { juce::Label::textColourId, cream },
        { juce::Label::textWhenEditingColourId, cream },
        { juce::Label::backgroundWhenEditingColourId, well },
        { juce::Label::outlineWhenEditingColourId, brass },
        { juce::ComboBox::backgroundColourId, raised },
        { juce::ComboBox::textColourId, cream },
        { juce::ComboBox::outlineColourId, edge },
        { juce::ComboBox::arrowColourId, brass },
        { juce::ComboBox::buttonColourId, raised },
        { juce::ComboBox::focusedOutlineColourId, brass },
        { juce::PopupMenu::backgroundColourId, PanelPalette::dialog },
        { juce::PopupMenu::textColourId, cream },
        { juce::PopupMenu::highlightedBackgroundColourId, brass.withAlpha (0.35f) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::white },
        { juce::PopupMenu::headerTextColourId, brass },
        { juce::ScrollBar::thumbColourId, creamDim },
        { juce::ScrollBar::trackColourId, well },
        { juce::TextButton::buttonColourId, raised },
        { juce::TextButton::textColourOffId, cream },
    };
    for (const auto& [id, colour] : palette)
        setColour (id, colour);
}

BrowserLookAndFeel::~BrowserLookAndFeel() = default;

juce::String BrowserLookAndFeel::folderText (const juce::File& folder) const
{
    // The root shows as its display name alone; a folder under it shows as that name plus its
    // relative path, with backslashes turned into slashes, e.g. rootName + "/Plates/Bright"; any
    // folder outside the root shows its full path.
    if (folder == root)
        return rootName;
    if (folder.isAChildOf (root))
        return rootName + "/" + folder.getRelativePathFrom (root).replaceCharacter ('\\', '/');
    return folder.getFullPathName();
}

juce::Font BrowserLookAndFeel::textFont() { return PanelFont::get (rowTextHeight, false); }

void BrowserLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                     juce::DirectoryContentsDisplayComponent* list, juce::FilePreviewComponent*,
                                                     juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox,
                                                     juce::Button* goUpButton)
{
    // Folder box and up key on top, the list, then the labelled name box along the bottom.
    const int w = browser.getWidth(), h = browser.getHeight();
    // Worked through for a 400 by 300 browser: path box 361 px wide (400 - 34 - 5), up key at x =
    // 366, list from y = 29 with height 242 (300 - 58), name box at y = 276 starting at x = 48.
    // The 48 px left of the name box stay free for its label, which this method does not place.
    const int controls = 24, upWidth = 34, labelWidth = 48, gap = 5;
    currentPathBox->setBounds (0, 0, w - upWidth - gap, controls);
    goUpButton->setBounds (w - upWidth, 0, upWidth, controls);
    // The list arrives through its display interface; the cast reaches the component behind it,
    // and if there is none the list keeps its bounds.
    if (auto* listComponent = dynamic_cast<juce::Component*> (list))
        listComponent->setBounds (0, controls + gap, w, h - 2 * (controls + gap));
    filenameBox->setBounds (labelWidth, h - controls, w - labelWidth, controls);
}

void BrowserLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                             const juce::String& filename, juce::Image*, const juce::String&, const juce::String&,
                                             bool isDirectory, bool isItemSelected, int,
                                             juce::DirectoryContentsDisplayComponent& display)
{
    // Colours come from the list's own component when there is one, so colours set on it win;
    // otherwise from this look-and-feel's table.
    auto* component = dynamic_cast<juce::Component*> (&display);
    const auto colour = [component, this] (int id)
    { return component != nullptr ? component->findColour (id) : findColour (id); };
    if (isItemSelected)
    {
        g.setColour (colour (juce::DirectoryContentsDisplayComponent::highlightColourId));
        // The highlight is inset 1 px on every side with 3 px corners, so neighbouring selected
        // rows stay visually separate.
        g.fillRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f), 3.0f);
    }

    // The mark takes a 20 px column from x = 4; the name starts at x = 30 and stops 4 px before
    // the right edge (30 + width - 34).
    const juce::Rectangle<float> mark (4.0f, 0.0f, 20.0f, (float) height);
    if (isDirectory)
        drawFolderMark (g, mark, brass);
    else
        drawPresetMark (g, mark, creamDim);

    g.setColour (colour (isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                        : juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (PanelFont::get (rowTextHeight, isDirectory));
    // At most one line, so a long name is squeezed or shortened instead of wrapping into the next
    // row.
    g.drawFittedText (filename, 30, 0, width - 34, height, juce::Justification::centredLeft, 1);
}

juce::Button* BrowserLookAndFeel::createFileBrowserGoUpButton()
{
    // An arrow up to the parent folder, brass on a dark key.
    juce::Path arrow;
    // A 12 px wide, 6 px tall head with its apex at the top, and a 3 px stem centred at x = 6
    // running from y = 6 to y = 13.
    arrow.addTriangle (0.0f, 6.0f, 6.0f, 0.0f, 12.0f, 6.0f);
    arrow.addRectangle (4.5f, 6.0f, 3.0f, 7.0f);
    juce::DrawablePath normal;
    normal.setPath (arrow);
    normal.setFill (brass);
    // The hover image is the same arrow, only filled in cream instead of brass.
    juce::DrawablePath over (normal);
    over.setFill (cream);
    auto* button = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);
    button->setImages (&normal, &over);
    button->setColour (juce::TextButton::buttonColourId, raised);
    return button;
}

void BrowserLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The folder box's text: the browsed folder, told relative to the root.
    auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent());
    // Only a label inside a combo box inside a file browser, that is the folder box, gets custom
    // text; any other label, and the folder box while being edited, falls back to the stock
    // drawing so typing shows the raw text.
    if (box == nullptr || dynamic_cast<juce::FileBrowserComponent*> (box->getParentComponent()) == nullptr
        || label.isBeingEdited())
    {
        juce::LookAndFeel_V3::drawLabel (g, label);
        return;
    }
    const juce::File folder (label.getText());
    // Only absolute paths go through folderText; any other text is shown unchanged.
    const auto text = juce::File::isAbsolutePath (label.getText()) ? folderText (folder) : label.getText();
    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (getLabelFont (label));
    g.drawFittedText (text, label.getBorderSize().subtractedFrom (label.getLocalBounds()), juce::Justification::centredLeft, 1,
                      1.0f);
}

// Labels and the combo box use 13 px, one step below the 14 px rows and popup menu items.
juce::Font BrowserLookAndFeel::getLabelFont (juce::Label&) { return PanelFont::get (13.0f); }

juce::Font BrowserLookAndFeel::getComboBoxFont (juce::ComboBox&) { return PanelFont::get (13.0f); }

juce::Font BrowserLookAndFeel::getPopupMenuFont() { return PanelFont::get (14.0f, false); }

void BrowserLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // The whole editor area is filled with 3 px corners, matching the combo box and the selected
    // rows.
    g.fillRoundedRectangle (juce::Rectangle<float> ((float) width, (float) height), 3.0f);
}

void BrowserLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;
    // The brass focus outline needs keyboard focus on the editor or one of its children and an
    // editable editor; a read-only one keeps the plain edge.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    // Reducing by half a pixel keeps the stroke inside the bounds instead of clipping it at the
    // edge.
    g.drawRoundedRectangle (juce::Rectangle<float> ((float) width, (float) height).reduced (0.5f), 3.0f, focused ? 1.4f : 1.0f);
}

void BrowserLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW,
                                       int buttonH, juce::ComboBox& box)
{
    const juce::Rectangle<float> area ((float) width, (float) height);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (
        box.findColour (box.hasKeyboardFocus (true) ? juce::ComboBox::focusedOutlineColourId : juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);

    // The arrow is an 8 by 5 downward triangle centred in the button area that JUCE passes in.
    const auto arrowArea = juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat().withSizeKeepingCentre (8.0f, 5.0f);
    juce::Path arrow;
    arrow.addTriangle (arrowArea.getX(), arrowArea.getY(), arrowArea.getRight(), arrowArea.getY(), arrowArea.getCentreX(),
                       arrowArea.getBottom());
    // A disabled box dims its arrow to 40 % alpha.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 1.0f : 0.4f));
    g.fillPath (arrow);
}

void BrowserLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool vertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    g.setColour (bar.findColour (juce::ScrollBar::trackColourId));
    g.fillRect (x, y, width, height);
    // With no thumb size only the track is drawn.
    if (thumbSize <= 0)
        return;
    // The thumb is inset 2 px on both sides across the bar, along whichever axis the bar runs.
    const auto thumb = vertical ? juce::Rectangle<int> (x + 2, thumbStart, width - 4, thumbSize)
                                : juce::Rectangle<int> (thumbStart, y + 2, thumbSize, height - 4);
    // Hovering or pressing raises the thumb's alpha from 0.55 to 0.9.
    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId).withAlpha (isMouseOver || isMouseDown ? 0.9f : 0.55f));
    g.fillRoundedRectangle (thumb.toFloat(), 3.0f);
}
