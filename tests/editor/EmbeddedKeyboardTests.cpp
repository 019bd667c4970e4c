// Keys for a panel whose window a host never lets have the keyboard focus: the text
// field clicked last takes the keys that reach the host's component unused.
#include "EditorTestSupport.h"
#include "EmbeddedKeyboard.h"
#include <gtest/gtest.h>

namespace
{
struct HostedPanel
{
    HostedPanel()
    {
        host.setSize (400, 400);
        panel.setBounds (0, 0, 300, 300);
        field.setBounds (10, 10, 200, 24);
        list.setBounds (10, 40, 200, 100);
        host.addAndMakeVisible (panel);
        panel.addAndMakeVisible (field);
        panel.addAndMakeVisible (list);
        keyboard.attach();
    }

    bool type (const juce::String& text)
    {
        bool used = true;
        for (auto c : text)
            used = keyboard.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c), &host) && used;
        return used;
    }

    juce::Component host, panel, list;
    juce::TextEditor field;
    EmbeddedKeyboard keyboard { panel };
};
} // namespace

TEST (EmbeddedKeyboard, TheFieldClickedLastTakesTheKeysTheHostsComponentGets)
{
    HostedPanel p;
    EXPECT_FALSE (p.type ("x")) << "no field clicked yet: the keys stay unused";

    p.keyboard.noteClick (&p.field);
    EXPECT_TRUE (p.type ("Lush"));
    EXPECT_EQ (p.field.getText(), "Lush");
    EXPECT_TRUE (p.keyboard.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey), &p.host));
    EXPECT_EQ (p.field.getText(), "Lus");

    // A click elsewhere in the panel, a hidden or read-only field: no typing.
    p.keyboard.noteClick (&p.list);
    EXPECT_FALSE (p.type ("h"));
    p.keyboard.noteClick (&p.field);
    p.field.setVisible (false);
    EXPECT_FALSE (p.type ("h"));
    p.field.setVisible (true);
    p.field.setReadOnly (true);
    EXPECT_FALSE (p.type ("h"));
    EXPECT_EQ (p.field.getText(), "Lus");
}

TEST (EmbeddedKeyboard, ReturnInTheFieldReachesItsListeners)
{
    HostedPanel p;
    bool returned = false;
    p.field.onReturnKey = [&] { returned = true; };
    p.keyboard.noteClick (&p.field);
    p.keyboard.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &p.host);
    editor_testing::dispatchPendingMessages(); // the field posts its return
    EXPECT_TRUE (returned);
}
