/*
 * Builds the plug-in window: background art, buttons, switches and knobs placed from PanelLayout,
 * the preset menu over the processor's preset folder, and hidden overlays for the about screen,
 * Save As, overwrite prompts and alerts. User actions go through the listener callbacks to the
 * processor as parameter changes with host notification, channel switches and copies, and preset
 * loads. A timer polls the processor's atomic flags and redraws the controls from its editor view.
 * The processor raises refreshControlsFlag; only then does a tick read refreshChannelFlag and
 * presetChangedFlag. The window's scale is the host's scale times the saved panel size.
 */
#include "PluginEditor.h"
#include "DesktopOpener.h"
#include "EditorArt.h"
#include "PanelLayout.h"
#include "PanelPalette.h"
#include "PanelSize.h"
#include "ParameterText.h"
#include "PluginIdentity.h"
#include "PluginProcessor.h"
#include "PresetPaths.h"
#include <algorithm>

namespace
{
// The menu and the Save As browser both list only files matching this pattern.
constexpr const char* presetWildcard = "*.krvp";
// A double-click sets a knob to the middle of its 0 to 1 range.
constexpr double knobDoubleClickValue = 0.5;
// With the 0 to 1 range this gives five selector stops: 0, 0.25, 0.5, 0.75 and 1.
constexpr double selectorInterval = 0.25;
constexpr int warningIcon = 1;
constexpr int errorIcon = 4;

juce::Image art (EditorArt::Id id) { return EditorArt::get (id); }

// The flag that marks the website is dropped; DesktopOpener::open gets folders, files and the web
// address alike.
void openWithSystem (const juce::String& target, bool) { DesktopOpener::open (target); }
} // namespace

AmbrelHX2710AudioProcessorEditor::AmbrelHX2710AudioProcessorEditor (AmbrelHX2710AudioProcessor& p)
    : juce::AudioProcessorEditor (p), openExternally (openWithSystem), ambrelProcessor (p)
{
    using PI = AmbrelHX2710AudioProcessor;
    // A single snapshot of the processor's values and preset path; the controls take their
    // starting values from it without notification, so building the window sends nothing to the
    // host.
    const auto view = ambrelProcessor.getEditorView();

    setLookAndFeel (&lookAndFeel);

    background = art (EditorArt::Id::background);
    // The window's size in panel pixels comes from the background art; applyScale later resizes it
    // only through a transform.
    setSize (background.getWidth(), background.getHeight());
    setResizable (false, false);

    const auto addButton = [this] (auto& button, const char* name, EditorArt::Id image, juce::Rectangle<int> bounds)
    {
        // The pointee type is derived from the member, so one lambda builds each kind of button.
        button = std::make_unique<std::remove_reference_t<decltype (*button)>> (name);
        addAndMakeVisible (*button);
        button->setImage (art (image));
        button->setBounds (bounds);
        // Clicks on each button reach buttonClicked.
        button->addListener (this);
    };

    addButton (fileButton_, "fileButton_", EditorArt::Id::fileButton, PanelLayout::fileButton);
    addButton (presetDecButton_, "presetDecButton_", EditorArt::Id::presetPrevious, PanelLayout::presetPrevious);
    addButton (presetIncButton_, "presetIncButton_", EditorArt::Id::presetNext, PanelLayout::presetNext);

    // Asked of the service, which readies the folder (the factory bank) before it is listed.
    const auto presetFolder = ambrelProcessor.presetFolder();

    presetMenu_ = std::make_unique<HalvikPresetMenu> ("presetMenu_");
    addAndMakeVisible (*presetMenu_);
    presetMenu_->setRootFolder (presetFolder.getFullPathName());
    presetMenu_->setWildcard (presetWildcard);
    // The path is set after the root folder and wildcard, since it is relative to that folder.
    presetMenu_->setCurrentPath (view.presetPath);
    presetMenu_->setBounds (PanelLayout::presetMenu);
    presetMenu_->setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    // A changed name reaches labelTextChanged, which loads the chosen preset.
    presetMenu_->addListener (this);

    // The A/B switch's state comes with the first tick.
    addButton (abButton_, "abButton_", EditorArt::Id::abSwitch, PanelLayout::abSwitch);

    abCopyButton_ = std::make_unique<Halvik2StateKickButton> ("abCopyButton_");
    addAndMakeVisible (*abCopyButton_);
    abCopyButton_->setBounds (PanelLayout::abCopy);
    // Starts with the A-to-B image; the first tick's channel refresh corrects it when channel B is
    // active.
    setCopyButtonImage (false);
    abCopyButton_->addListener (this);

    const auto addSwitch =
        [this, &view] (auto& button, const char* name, EditorArt::Id image, juce::Rectangle<int> bounds, int parameter)
    {
        button = std::make_unique<std::remove_reference_t<decltype (*button)>> (name);
        addAndMakeVisible (*button);
        button->setImage (art (image));
        button->setBounds (bounds);
        // Any value above 0 shows the switch as on.
        button->setToggleState (view.values[(size_t) parameter] > 0.0f, juce::dontSendNotification);
        button->addListener (this);
    };
    addSwitch (bypassButton_, "bypassButton_", EditorArt::Id::footswitch, PanelLayout::footswitch, PI::onBypassIndex);
    addSwitch (stereoOnButton_, "stereoOnButton_", EditorArt::Id::stereoSwitch, PanelLayout::stereoSwitch, PI::stereoOnIndex);

    const auto addKnob =
        [this, &view] (auto& knob, const char* name, EditorArt::Id image, juce::Rectangle<int> bounds, int parameter)
    {
        knob = std::make_unique<std::remove_reference_t<decltype (*knob)>> (name);
        addAndMakeVisible (*knob);
        knob->setImage (art (image));
        knob->setBounds (bounds);
        knob->setValue (view.values[(size_t) parameter], juce::dontSendNotification);
        knob->setDoubleClickReturnValue (true, knobDoubleClickValue);
        knob->addListener (this);
    };
    addKnob (reverbKnob_, "reverbKnob_", EditorArt::Id::reverbKnob, PanelLayout::reverbKnob, PI::reverbIndex);
    addKnob (toneKnob_, "toneKnob_", EditorArt::Id::toneKnob, PanelLayout::toneKnob, PI::toneIndex);
    addKnob (wetLevelKnob_, "wetLevelKnob_", EditorArt::Id::wetLevelKnob, PanelLayout::wetLevelKnob, PI::wetLevelIndex);
    addKnob (dryLevelKnob_, "dryLevelKnob_", EditorArt::Id::dryLevelKnob, PanelLayout::dryLevelKnob, PI::dryLevelIndex);

    reverbTypeKnob_ = std::make_unique<HalvikAmbrelKnob> ("reverbTypeKnob_");
    addAndMakeVisible (*reverbTypeKnob_);
    // The range is set before the value so that the value snaps to a stop.
    reverbTypeKnob_->setRange (0.0, 1.0, selectorInterval);
    reverbTypeKnob_->setBounds (PanelLayout::typeSelector);
    reverbTypeKnob_->setImage (art (EditorArt::Id::typeSelector));
    for (int i = 0; i < HalvikAmbrelKnob::selectorPositions; ++i)
        reverbTypeKnob_->setLabelArea (i, PanelLayout::typeCaptionStep * i);
    reverbTypeKnob_->setValue (view.values[PI::reverbTypeIndex], juce::dontSendNotification);
    reverbTypeKnob_->addListener (this);
    // Lights the caption of the starting algorithm before the first paint.
    updateCaptionLight();

    // The knobs' values, while one is hovered or dragged: as the host shows them (0 to
    // 10), and the levels' gain in dB.
    const auto reading = [] (const char* caption, int parameter, bool isLevel)
    {
        // For example, reading ("TONE", toneIndex, false) yields a formatter that gives describe
        // the caption, the host's text for the value and the raw value.
        return [caption, parameter, isLevel] (double v)
        { return ValueReadout::describe (caption, ParameterText::textForValue (parameter, (float) v), v, isLevel); };
    };
    valueReadout.watch (*reverbKnob_, reading ("REVERB", PI::reverbIndex, false));
    valueReadout.watch (*toneKnob_, reading ("TONE", PI::toneIndex, false));
    valueReadout.watch (*wetLevelKnob_, reading ("WET LEVEL", PI::wetLevelIndex, true));
    valueReadout.watch (*dryLevelKnob_, reading ("DRY LEVEL", PI::dryLevelIndex, true));

    aboutShowButton_ = std::make_unique<Halvik2StateKickButton> ("aboutShowButton_");
    addAndMakeVisible (*aboutShowButton_);
    aboutShowButton_->setBounds (PanelLayout::aboutHotArea);
    aboutShowButton_->addListener (this);

    aboutContainer_ = std::make_unique<HalvikSplashScreen> ("aboutContainer_");
    addChildComponent (*aboutContainer_);
    const auto& aboutArt = EditorArt::info (EditorArt::Id::about);
    // Sized from the art's recorded size rather than the decoded image, matching the splash
    // screen's own fallback.
    aboutContainer_->setBounds (0, 0, aboutArt.width, aboutArt.height);

    // The browser and the overwrite prompt get the processor and the preset menu, which they use
    // to save and to update the shown name.
    savePresetBrowser_ = std::make_unique<HalvikPresetBrowser> ("savePresetBrowser_", presetFolder, presetWildcard,
                                                                &ambrelProcessor, presetMenu_.get());
    addChildComponent (*savePresetBrowser_);
    savePresetBrowser_->setRestoreParentModal (false);
    savePresetBrowser_->setBounds (PanelLayout::wholePanel);

    overwritePresetComponent_ =
        std::make_unique<HalvikOverwriteComponent> ("overwritePresetComponent_", &ambrelProcessor, presetMenu_.get());
    addChildComponent (*overwritePresetComponent_);
    overwritePresetComponent_->setRestoreParentModal (false);
    overwritePresetComponent_->setBounds (PanelLayout::wholePanel);

    alert_ = std::make_unique<HalvikAlertComponent> ("alert_");
    addChildComponent (*alert_);
    alert_->setRestoreParentModal (false);
    alert_->setBounds (PanelLayout::wholePanel);

    // Raising all three flags makes the first tick run refreshControls with a channel and preset
    // change, which sets the A/B switch, the copy image and the label refresh.
    ambrelProcessor.refreshControlsFlag.store (true, std::memory_order_relaxed);
    ambrelProcessor.refreshChannelFlag.store (true, std::memory_order_relaxed);
    ambrelProcessor.presetChangedFlag.store (true, std::memory_order_relaxed);
    labelRefreshPending = true;
    labelRefreshCount = 0;
    startTimer (refreshIntervalMs);

    panelSizePercent = PanelSize::load();
    // Applied last, once the panel's size is known, so the transform scales the finished panel.
    applyScale();
}

// In a host's window the panel sits below the host's component: keys are watched there.
void AmbrelHX2710AudioProcessorEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    embeddedKeyboard.attach();
}

AmbrelHX2710AudioProcessorEditor::~AmbrelHX2710AudioProcessorEditor()
{
    // Stopped first so that no tick touches controls while they are being destroyed.
    stopTimer();

    // The overlays hold the preset menu: it goes last.
    fileButton_.reset();
    presetDecButton_.reset();
    presetIncButton_.reset();
    abButton_.reset();
    abCopyButton_.reset();
    bypassButton_.reset();
    stereoOnButton_.reset();
    reverbKnob_.reset();
    toneKnob_.reset();
    wetLevelKnob_.reset();
    dryLevelKnob_.reset();
    reverbTypeKnob_.reset();
    aboutShowButton_.reset();
    aboutContainer_.reset();
    savePresetBrowser_.reset();
    overwritePresetComponent_.reset();
    alert_.reset();
    presetMenu_.reset();

    background = {};
    // Cleared only after every child is gone, so no child refers to the lookAndFeel member when it
    // is destroyed.
    setLookAndFeel (nullptr);
}

// Asks the processor class directly; unlike presetFolder() in the constructor, this is not the
// service call that readies the folder.
juce::File AmbrelHX2710AudioProcessorEditor::getPresetFolder() { return AmbrelHX2710AudioProcessor::getPresetFolder(); }

juce::File AmbrelHX2710AudioProcessorEditor::getUserManualFile()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Halvik")
        .getChildFile ("User Manuals")
        .getChildFile ("AmbrelHX2710 Manual.pdf");
}

// A version of "1.0.0" gives "1.0.0 (64bit)".
juce::String AmbrelHX2710AudioProcessorEditor::getVersionText() { return juce::String (PluginIdentity::version) + " (64bit)"; }

HalvikKnob& AmbrelHX2710AudioProcessorEditor::getKnob (int parameterIndex)
{
    switch (parameterIndex)
    {
        case AmbrelHX2710AudioProcessor::reverbIndex: return *reverbKnob_;
        case AmbrelHX2710AudioProcessor::toneIndex: return *toneKnob_;
        case AmbrelHX2710AudioProcessor::wetLevelIndex: return *wetLevelKnob_;
        case AmbrelHX2710AudioProcessor::dryLevelIndex: return *dryLevelKnob_;
        // Any other index, including those of the two switches, returns the type selector.
        default: return *reverbTypeKnob_;
    }
}

//==============================================================================
void AmbrelHX2710AudioProcessorEditor::paint (juce::Graphics& g)
{
    EditorArt::drawImageAt (g, background, 0, 0);

    // The selected algorithm's caption lit from behind, in the panel's cream and brass.
    if (litCaption >= 0)
    {
        // The fill is trimmed 2 pixels on the right, and the outline is inset half a pixel so the
        // 1-pixel line falls on whole pixels.
        const auto lit = captionArea (litCaption).toFloat().withTrimmedRight (2.0f);
        g.setColour (PanelPalette::print.withAlpha (0.16f));
        g.fillRoundedRectangle (lit, 3.0f);
        g.setColour (PanelPalette::brass.withAlpha (0.9f));
        g.drawRoundedRectangle (lit.reduced (0.5f), 3.0f, 1.0f);
    }

    // Drawn last, so the readout sits over the art and the caption light.
    valueReadout.paint (g);
}

juce::Rectangle<int> AmbrelHX2710AudioProcessorEditor::captionArea (int position)
{
    // Position 2, for example, gives a top of 229 + 16 * 2 = 261.
    return { PanelLayout::typeSelector.getX() + HalvikAmbrelKnob::captionX,
             PanelLayout::typeSelector.getY() + PanelLayout::typeCaptionStep * position, HalvikAmbrelKnob::captionWidth,
             HalvikAmbrelKnob::captionHeight };
}

void AmbrelHX2710AudioProcessorEditor::updateCaptionLight()
{
    // Repaints only the old and new caption areas, and nothing when the position has not changed.
    const int position = reverbTypeKnob_->getPositionForCurrentValue();
    if (position == litCaption)
        return;
    if (litCaption >= 0)
        repaint (captionArea (litCaption));
    litCaption = position;
    repaint (captionArea (litCaption));
}

void AmbrelHX2710AudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // Only presses on the editor itself arrive here; each child takes its own clicks.
    if (event.mods.isPopupMenu())
        showPanelSizeMenu();
}

void AmbrelHX2710AudioProcessorEditor::setScaleFactor (float newScale)
{
    // A scale of zero or below counts as 1.
    hostScale = newScale > 0.0f ? newScale : 1.0f;
    applyScale();
}

void AmbrelHX2710AudioProcessorEditor::setPanelSize (int percent)
{
    if (std::find (PanelSize::choices.begin(), PanelSize::choices.end(), percent) == PanelSize::choices.end())
        return;
    // Saved even when unchanged, so choosing the current size rewrites the file.
    PanelSize::save (percent);
    if (percent == panelSizePercent)
        return;
    panelSizePercent = percent;
    applyScale();
}

void AmbrelHX2710AudioProcessorEditor::applyScale()
{
    const auto before = getTransform();
    // A host scale of 1.5 with the 200 % panel gives a factor of 3.
    juce::AudioProcessorEditor::setScaleFactor (hostScale * (float) panelSizePercent / 100.0f);
    // An unchanged transform needs no resize nudge.
    if (getTransform() == before)
        return;

    // A new transform tells the parent without calling it a resize, and the LV2 client
    // asks its host for a new size only on a resize: step the height to say so. The
    // size in panel pixels stays as it was.
    const int w = getWidth(), h = getHeight();
    setSize (w, h + 1);
    setSize (w, h);
}

void AmbrelHX2710AudioProcessorEditor::showPanelSizeMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Panel size");
    for (const int percent : PanelSize::choices)
        menu.addItem (percent, juce::String (percent) + " %", true, percent == panelSizePercent);

    juce::Component::SafePointer<AmbrelHX2710AudioProcessorEditor> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->performPanelSizeMenuAction (result);
                        });
}

void AmbrelHX2710AudioProcessorEditor::buttonClicked (juce::Button* button)
{
    using PI = AmbrelHX2710AudioProcessor;

    if (button == fileButton_.get())
        showFileMenu();
    else if (button == presetDecButton_.get())
    {
        presetMenu_->selectPrevious();
        // presetChosen loads whatever path the menu shows after the step.
        presetChosen();
    }
    else if (button == presetIncButton_.get())
    {
        presetMenu_->selectNext();
        presetChosen();
    }
    else if (button == abButton_.get())
        switchChannel (abButton_->getToggleState() ? 1 : 0);
    else if (button == abCopyButton_.get())
    {
        // Copies from the active channel to the other, matching the copy image that
        // setCopyButtonImage chose for that channel.
        if (abButton_->getToggleState())
            ambrelProcessor.copyChannel (1, 0);
        else
            ambrelProcessor.copyChannel (0, 1);
    }
    else if (button == bypassButton_.get())
        ambrelProcessor.setParameterNotifyingHost (PI::onBypassIndex, bypassButton_->getToggleState() ? 1.0f : 0.0f);
    else if (button == stereoOnButton_.get())
        ambrelProcessor.setParameterNotifyingHost (PI::stereoOnIndex, stereoOnButton_->getToggleState() ? 1.0f : 0.0f);
    else if (button == aboutShowButton_.get())
    {
        // Set again before each show.
        aboutContainer_->setVersionText (getVersionText());
        aboutContainer_->show();
    }
}

int AmbrelHX2710AudioProcessorEditor::parameterForSlider (juce::Slider* slider) const
{
    using PI = AmbrelHX2710AudioProcessor;
    if (slider == reverbKnob_.get())
        return PI::reverbIndex;
    if (slider == toneKnob_.get())
        return PI::toneIndex;
    if (slider == wetLevelKnob_.get())
        return PI::wetLevelIndex;
    if (slider == dryLevelKnob_.get())
        return PI::dryLevelIndex;
    if (slider == reverbTypeKnob_.get())
        return PI::reverbTypeIndex;
    // -1 means the slider has no parameter, and callers then do nothing.
    return -1;
}

void AmbrelHX2710AudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    const int index = parameterForSlider (slider);
    if (index >= 0)
        ambrelProcessor.setParameterNotifyingHost (index, (float) slider->getValue());
    if (slider == reverbTypeKnob_.get())
        updateCaptionLight();
}

void AmbrelHX2710AudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    const int index = parameterForSlider (slider);
    if (index >= 0)
        if (auto* parameter = ambrelProcessor.getParameters()[index])
            parameter->beginChangeGesture();
}

void AmbrelHX2710AudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    const int index = parameterForSlider (slider);
    if (index >= 0)
        if (auto* parameter = ambrelProcessor.getParameters()[index])
            parameter->endChangeGesture();
}

void AmbrelHX2710AudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    if (label == presetMenu_.get())
        presetChosen();
}

//==============================================================================
void AmbrelHX2710AudioProcessorEditor::showFileMenu()
{
    juce::PopupMenu menu;
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (savePresetAsItem, "Save Preset As...");
    menu.addSeparator();
    menu.addItem (goToPresetFolderItem, "Go to Preset Folder...");
    menu.addSeparator();
    menu.addItem (userManualItem, "User Manual");
    menu.addSeparator();
    menu.addItem (websiteItem, "Halvik Website");

    // The menu runs without a nested loop; the choice comes back here unless the
    // window has closed in the meantime.
    juce::Component::SafePointer<AmbrelHX2710AudioProcessorEditor> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (fileButton_.get()),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->performFileMenuAction (result);
                        });
}

void AmbrelHX2710AudioProcessorEditor::performFileMenuAction (int itemId)
{
    const auto presetFolder = getPresetFolder();

    switch (itemId)
    {
        case savePresetItem:
        {
            // The stored path uses "/" and is converted for the platform. An empty path names the
            // folder itself, which is not a file, so it goes to the Save As browser like any
            // unsaved or missing preset.
            const auto target =
                presetFolder.getChildFile (PresetPaths::withPlatformSeparators (ambrelProcessor.getCurrentPresetPath()));
            if (! target.existsAsFile())
            {
                ensurePresetFolderExists();
                savePresetBrowser_->show();
                break;
            }
            overwritePresetComponent_->setTargetPath (target.getFullPathName());
            // The prompt names the target relative to the preset folder.
            overwritePresetComponent_->setMessage ("Are you sure you want to overwrite this preset?\n\n\""
                                                   + target.getRelativePathFrom (presetFolder) + "\"");
            overwritePresetComponent_->show (2, warningIcon);
            break;
        }
        case savePresetAsItem:
            ensurePresetFolderExists();
            savePresetBrowser_->show();
            break;
        case goToPresetFolderItem: openExternally (presetFolder.getFullPathName(), false); break;
        case userManualItem:
        {
            const auto manual = getUserManualFile();
            // A missing manual gives an error alert showing the full path that was looked for.
            if (manual.existsAsFile())
                openExternally (manual.getFullPathName(), false);
            else
                showAlert ("User manual on: \"" + manual.getFullPathName() + "\" is not available.", errorIcon);
            break;
        }
        case websiteItem: openExternally (PluginIdentity::websiteAddress, true); break;
        default: break;
    }
}

void AmbrelHX2710AudioProcessorEditor::ensurePresetFolderExists()
{
    const auto folder = getPresetFolder();
    // A failure to create the folder is ignored here.
    if (! folder.isDirectory())
        (void) folder.createDirectory();
}

void AmbrelHX2710AudioProcessorEditor::showAlert (const juce::String& message, int iconKind)
{
    alert_->setMessage (message);
    alert_->show (1, iconKind);
}

void AmbrelHX2710AudioProcessorEditor::presetChosen()
{
    // The processor stores the path first; reading it back makes the load and the alert use
    // exactly the path it holds.
    ambrelProcessor.setCurrentPresetPath (presetMenu_->getCurrentPath());
    const auto path = ambrelProcessor.getCurrentPresetPath();
    // Only a newer-version result raises an alert; the other results show nothing here.
    if (presetMenu_->loadPreset (&ambrelProcessor, path) == AmbrelHX2710AudioProcessor::patchNewerVersion)
        showAlert (PluginIdentity::newerPresetMessage (path), warningIcon);

    // The next tick redraws the controls with the loaded values and restarts the label refresh.
    ambrelProcessor.presetChangedFlag.store (true, std::memory_order_relaxed);
    ambrelProcessor.refreshControlsFlag.store (true, std::memory_order_relaxed);
    ambrelProcessor.updateHostDisplay();
}

void AmbrelHX2710AudioProcessorEditor::switchChannel (int channel)
{
    // The newly active channel's values reach the audio path and the host.
    ambrelProcessor.switchChannel (channel);
    // The menu shows the path of the channel now active.
    presetMenu_->setCurrentPath (ambrelProcessor.getChannelPresetPath (channel));
    setCopyButtonImage (channel == 1);
}

void AmbrelHX2710AudioProcessorEditor::setCopyButtonImage (bool bToA)
{
    copyShowsBToA = bToA;
    abCopyButton_->setImage (art (bToA ? EditorArt::Id::copyBToA : EditorArt::Id::copyAToB));
    abCopyButton_->repaint();
}

//==============================================================================
void AmbrelHX2710AudioProcessorEditor::timerCallback()
{
    // Each flag is taken with an exchange, so a request raised while this tick runs is
    // seen by the next one instead of being cleared unseen.
    if (ambrelProcessor.refreshControlsFlag.exchange (false, std::memory_order_relaxed))
        refreshControls();

    // After each preset change, the name is set from the processor's path and checked against the
    // live values once per tick, for labelRefreshTicks ticks; then it stops until the next change.
    if (labelRefreshPending && labelRefreshCount < labelRefreshTicks)
    {
        presetMenu_->setCurrentPath (ambrelProcessor.getEditorView().presetPath);
        presetMenu_->checkModified (&ambrelProcessor);
        ++labelRefreshCount;
    }
}

void AmbrelHX2710AudioProcessorEditor::refreshControls()
{
    using PI = AmbrelHX2710AudioProcessor;

    // The requests first, then what to show: a request raised in between is answered
    // by the next tick instead of being cleared with an older view.
    const bool channelChanged = ambrelProcessor.refreshChannelFlag.exchange (false, std::memory_order_relaxed);
    const bool presetChanged = ambrelProcessor.presetChangedFlag.exchange (false, std::memory_order_relaxed);
    const auto view = ambrelProcessor.getEditorView();

    // Every control is set without notification, so redrawing it sends nothing back to the
    // processor or the host.
    bypassButton_->setToggleState (view.values[PI::onBypassIndex] > 0.0f, juce::dontSendNotification);
    stereoOnButton_->setToggleState (view.values[PI::stereoOnIndex] > 0.0f, juce::dontSendNotification);

    reverbTypeKnob_->setValue (view.values[PI::reverbTypeIndex], juce::dontSendNotification);
    reverbKnob_->setValue (view.values[PI::reverbIndex], juce::dontSendNotification);
    toneKnob_->setValue (view.values[PI::toneIndex], juce::dontSendNotification);
    wetLevelKnob_->setValue (view.values[PI::wetLevelIndex], juce::dontSendNotification);
    dryLevelKnob_->setValue (view.values[PI::dryLevelIndex], juce::dontSendNotification);
    updateCaptionLight();
    // Updates the readout for a knob whose value changed under it.
    valueReadout.refresh();

    if (channelChanged)
    {
        // The A/B switch is only touched when the channel request was raised.
        abButton_->setToggleState (view.activeChannel != 0, juce::dontSendNotification);
        setCopyButtonImage (abButton_->getToggleState());
    }

    // A refresh from a preset change restarts the label check. Any other refresh, such as host
    // automation, marks the name with "*", which markModified adds only once.
    if (presetChanged)
    {
        labelRefreshPending = true;
        labelRefreshCount = 0;
    }
    else
    {
        presetMenu_->markModified();
    }
}

//==============================================================================
// The processor declares it; it is defined with the window so that the plug-in's code
// needs no editor header.
juce::AudioProcessorEditor* AmbrelHX2710AudioProcessor::createEditor() { return new AmbrelHX2710AudioProcessorEditor (*this); }
