/*
 * Drives the play button and the position slider through their real Qt widgets with simulated
 * mouse and key events, and checks what they report. A shared fixture makes sure the application
 * and the components exist and gives each test a 640 by 120 parent window. The play-button fixture
 * creates the widget, then records each PlayCommand sent, and finds the child buttons "playPause"
 * and "stop" by object name. The slider fixture records "pressed" and "released at N" notes, sets
 * a range of 0 to 100 and lays the slider out 500 pixels wide, so a press at a fraction of the
 * width lands near that percentage.
 */
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <ostream>
#include <vector>

#include "TestApplication.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/Controls.h"

namespace sonvera {

// Defined in namespace sonvera so googletest finds it by argument-dependent lookup and prints a
// PlayCommand as its number.
void PrintTo(PlayCommand command, std::ostream *out) { *out << "command " << static_cast<int>(command); }

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureApplication();
        test::RegisterAllComponents();
        // The window is owned by the fixture, so it and the widgets created inside it go away
        // after each test.
        window = std::make_unique<QWidget>();
        window->resize(640, 120);
    }
    std::unique_ptr<QWidget> window;
};

// ---- play button -----------------------------------------------------------

class PlayButtonTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        button = CreateInstance<PlayButton2>(clsid::PlayButton);
        widget = button->CreateWidget(window.get());
        button->OnCommand([this](PlayCommand command) { commands.push_back(command); });  // after creation on purpose
        window->show();
        playPause = widget->findChild<QToolButton *>("playPause");
        stop = widget->findChild<QToolButton *>("stop");
        // A fatal failure in SetUp keeps the test body from running when either button is missing.
        ASSERT_TRUE(playPause && stop);
    }
    // 'S', 'P' and 'Z' as in ClickCase. Any other character leaves the state the button starts in.
    void showState(char state) {
        if (state == 'S') button->ShowStopped();
        if (state == 'P') button->ShowPlaying();
        if (state == 'Z') button->ShowPaused();
    }

    ComPtr<PlayButton2> button;
    QWidget *widget = nullptr;
    QToolButton *playPause = nullptr;
    QToolButton *stop = nullptr;
    std::vector<PlayCommand> commands;
};

// One click case: the state shown before the click, whether the click lands on stop rather than
// play/pause, and the only commands that click may send.
struct ClickCase {
    char state;  // S stopped, P playing, Z paused
    bool onStop;
    std::vector<PlayCommand> expected;
};

// Names the case as button and state, for example "stop in state Z".
void PrintTo(const ClickCase &c, std::ostream *out) {
    *out << (c.onStop ? "stop" : "play/pause") << " in state " << c.state;
}

class PlayButtonClickTest : public PlayButtonTest, public ::testing::WithParamInterface<ClickCase> {};

// showState sends no command, as ShowsTheStateItIsTold checks, so commands holds only what the
// click sent.
TEST_P(PlayButtonClickTest, ReportsTheCommandOfTheShownState) {
    const ClickCase c = GetParam();
    showState(c.state);
    QTest::mouseClick(c.onStop ? stop : playPause, Qt::LeftButton);
    EXPECT_EQ(commands, c.expected);
}

// Play/pause sends Play when stopped or paused and Pause when playing. Stop sends Stop when
// playing or paused, and nothing when stopped, where the stop button is disabled.
INSTANTIATE_TEST_SUITE_P(States, PlayButtonClickTest,
                         ::testing::Values(ClickCase{'S', false, {PlayCommand::Play}},
                                           ClickCase{'P', false, {PlayCommand::Pause}},
                                           ClickCase{'Z', false, {PlayCommand::Play}},
                                           ClickCase{'P', true, {PlayCommand::Stop}},
                                           ClickCase{'Z', true, {PlayCommand::Stop}}, ClickCase{'S', true, {}}));

// Before any Show call, the button looks stopped: tooltip "Play" and stop disabled.
TEST_F(PlayButtonTest, ShowsTheStateItIsTold) {
    EXPECT_EQ(playPause->toolTip(), "Play");
    EXPECT_FALSE(stop->isEnabled());
    button->ShowPlaying();
    EXPECT_EQ(playPause->toolTip(), "Pause");
    EXPECT_TRUE(stop->isEnabled());
    button->ShowPaused();
    EXPECT_EQ(playPause->toolTip(), "Play");
    EXPECT_TRUE(stop->isEnabled());
    button->ShowStopped();
    EXPECT_EQ(playPause->toolTip(), "Play");
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(commands.empty()) << "showing a state must not send a command";
}

// While disabled, clicks on either button send nothing. Enabling again brings back the playing
// state's stop button, which then sends Stop.
TEST_F(PlayButtonTest, ADisabledButtonSendsNothing) {
    button->ShowPlaying();
    button->SetEnabled(false);
    QTest::mouseClick(playPause, Qt::LeftButton);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(commands.empty());
    button->SetEnabled(true);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(commands, std::vector<PlayCommand>{PlayCommand::Stop});
}

// ---- position slider -------------------------------------------------------

class SliderTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        slider = CreateInstance<PositionSlider2>(clsid::PositionSlider);
        slider->OnPressed([this] { notes.push_back("pressed"); });
        slider->OnReleased([this] { notes.push_back("released at " + std::to_string(slider->Position())); });
        // qobject_cast gives null if the created widget is not a QAbstractSlider, and the
        // assertion stops the setup there.
        widget = qobject_cast<QAbstractSlider *>(slider->CreateWidget(window.get()));
        ASSERT_TRUE(widget);
        slider->SetRange(0, 100);
        widget->setGeometry(10, 10, 500, 16);
        window->show();
    }
    // A point at a fraction of the widget's width, centred in its height: on a 500-pixel slider,
    // at(0.75) is x = 375.
    QPoint at(double fraction) const { return {static_cast<int>(widget->width() * fraction), widget->height() / 2}; }
    int nearestValue() const { return slider->Position(); }

    ComPtr<PositionSlider2> slider;
    QAbstractSlider *widget = nullptr;
    std::vector<std::string> notes;
};

// Values in the range come back unchanged. Values outside it are clamped: 250 gives 100 and -5
// gives 0. None of this counts as a press.
TEST_F(SliderTest, PositionRoundTripsWithinTheRange) {
    for (int value : {0, 37, 100}) {
        slider->SetPosition(value);
        EXPECT_EQ(slider->Position(), value);
    }
    slider->SetPosition(250);
    EXPECT_EQ(slider->Position(), 100);
    slider->SetPosition(-5);
    EXPECT_EQ(slider->Position(), 0);
    EXPECT_TRUE(notes.empty()) << "setting the position is not a user's press";
}

// The press note comes at the press and the release note at the release, with the position within
// 2 of 75 and the note carrying that same position.
TEST_F(SliderTest, AClickOnTheGrooveIsAPressAndAReleaseThere) {
    slider->SetPosition(10);
    QTest::mousePress(widget, Qt::LeftButton, {}, at(0.75));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "pressed");
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at(0.75));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(slider->Position(), 75, 2);
    EXPECT_EQ(notes[1], "released at " + std::to_string(slider->Position()));
}

// Taking the handle keeps its value, and moves add no notes. Only the release at 20 % reports the
// new position, within 2 of 20.
TEST_F(SliderTest, DraggingTheHandleReportsPressThenReleaseAtTheDropPlace) {
    slider->SetPosition(50);
    const QPoint handle = at(0.5);
    QTest::mousePress(widget, Qt::LeftButton, {}, handle);
    EXPECT_NEAR(slider->Position(), 50, 1) << "taking the handle must not move it";
    QTest::mouseMove(widget, at(0.3));
    QTest::mouseMove(widget, at(0.2));
    EXPECT_EQ(notes, std::vector<std::string>{"pressed"});
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at(0.2));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(slider->Position(), 20, 2);
    EXPECT_EQ(notes[1], "released at " + std::to_string(slider->Position()));
}

// A click on a disabled slider sends no note and leaves the position at 0.
TEST_F(SliderTest, ADisabledSliderIgnoresTheMouse) {
    slider->SetEnabled(false);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at(0.6));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(slider->Position(), 0);
}

// Disabling during a press must report the release at once, giving two notes with no mouse release
// at all.
TEST_F(SliderTest, DisablingAHeldSliderStillReportsTheRelease) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at(0.4));
    slider->SetEnabled(false);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].rfind("released", 0), 0u);
}

// One arrow key from 40 gives both notes and a position of 41.
TEST_F(SliderTest, KeyboardStepsAreReportedAsPressAndRelease) {
    slider->SetPosition(40);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Right);
    EXPECT_EQ(notes, (std::vector<std::string>{"pressed", "released at 41"}));
}

}  // namespace
}  // namespace sonvera
