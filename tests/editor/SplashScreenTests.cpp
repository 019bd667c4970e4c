// The about screen: the embedded artwork at its own size, the version label after the
// artwork's "Version:" caption, and closing on any press, the label included.
#include "EditorArt.h"
#include "EditorTestSupport.h"
#include "HalvikSplashScreen.h"

using namespace editor_testing;

TEST (HalvikSplashScreen, IsCreatedHiddenAtTheArtworkSize)
{
    HalvikSplashScreen about ("aboutContainer_");
    EXPECT_EQ (about.getName(), "aboutContainer_");
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));

    ASSERT_EQ (about.getNumChildComponents(), 1);
    auto* label = dynamic_cast<juce::Label*> (about.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "versionLabel_");
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (150, 112, 100, 16));
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (211, 211, 211));
    EXPECT_EQ (about.getVersionText(), "");
}

TEST (HalvikSplashScreen, PaintsTheArtworkOverItsBounds)
{
    HalvikSplashScreen about ("aboutContainer_");
    const auto art = EditorArt::get (EditorArt::Id::about);
    ASSERT_TRUE (art.isValid());
    const auto picture = snapshot (about);
    for (const auto& p :
         { juce::Point<int> (3, 3), juce::Point<int> (162, 30), juce::Point<int> (100, 120), juce::Point<int> (300, 440) })
        EXPECT_EQ (picture.getPixelAt (p.x, p.y), art.getPixelAt (p.x, p.y)) << p.toString();
}

TEST (HalvikSplashScreen, VersionTextIsReplacedNotAppended)
{
    HalvikSplashScreen about ("aboutContainer_");
    about.setVersionText ("1.0.0 (64bit)");
    about.setVersionText ("1.0.0 (64bit)");
    EXPECT_EQ (about.getVersionText(), "1.0.0 (64bit)");
}

TEST (HalvikSplashScreen, ShowsModallyAndAnyPressClosesIt)
{
    juce::Component editor;
    editor.setBounds (0, 0, 325, 454);
    HalvikSplashScreen about ("aboutContainer_");
    editor.addChildComponent (about);

    for (const auto& at :
         { juce::Point<float> (10.0f, 10.0f), juce::Point<float> (160.0f, 120.0f), juce::Point<float> (324.0f, 453.0f) })
    {
        about.show();
        about.show(); // a second show stays one modal state
        EXPECT_TRUE (about.isVisible());
        EXPECT_TRUE (about.isCurrentlyModal (false));
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

        // The version label lets presses through to the screen.
        auto* target = about.getComponentAt (at.toInt());
        EXPECT_EQ (target, &about) << at.toString();
        target->mouseDown (mouseAt (*target, at));
        EXPECT_FALSE (about.isVisible()) << at.toString();
        EXPECT_FALSE (about.isCurrentlyModal (false));
        dispatchPendingMessages();
    }
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
