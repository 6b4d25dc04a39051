// "Stop it and quit?" may stay open while the run it asks about ends: the
// answer is taken for the state when it comes, and a pending close belongs to
// that run only.
#include <QApplication>
#include <functional>

#include "MainWindowFixture.h"

namespace sonvera::test {
namespace {

using namespace ids;

// Message boxes whose answer runs a step first, as if the user answered only
// after it had happened.
class LateAnswers : public UserMessages {
public:
    LateAnswers() { setUserMessages(this); }
    ~LateAnswers() override { setUserMessages(nullptr); }
    void Show(const std::string &text, MessageIcon) override { shown.push_back(text); }
    bool AskOkCancel(const std::string &text, MessageIcon) override {
        asked.push_back(text);
        if (whileOpen) whileOpen();
        return answer;
    }
    std::function<void()> whileOpen;
    bool answer = true;
    std::vector<std::string> asked;
    std::vector<std::string> shown;
};

class QuitQuestionTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window->SetOutputFolderText(folder.filePath("out/").toStdString());
        const std::string source = folder.filePath("a.wav").toStdString();
        MakeTone(source, 3.0, 44100, 2, {"-c:a", "pcm_s16le"});
        choosers.files = {source};
        window->OnCommand(IDC_ADD_FILES);
        WaitForAdding();
        hooked.hooks.beforeRead = [this](const std::string &, int block) {
            if (block == 1) held->Arrive();
        };
    }
    void TearDown() override {
        held->Release();
        MainWindowTest::TearDown();
    }
    // Starts a run whose job waits at its second block until `held` is released.
    void StartHeldRun() {
        held = std::make_unique<Checkpoint>();
        window->jobs().SetChecked(0, true);
        window->RefreshCommandStates();
        Button(IDC_CONVERT)->click();
        ASSERT_TRUE(held->WaitForArrivals());
    }
    void EndTheRun() {
        held->Release();
        WaitForRunEnd();
    }

    std::unique_ptr<Checkpoint> held = std::make_unique<Checkpoint>();
    LateAnswers answers;
};

TEST_F(QuitQuestionTest, OkAfterTheRunEndedClosesAtOnce) {
    StartHeldRun();
    answers.whileOpen = [this] { EndTheRun(); };
    window->close();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "A conversion is still running.\nStop it and quit?");
    EXPECT_FALSE(window->Converting());
    EXPECT_FALSE(window->isVisible()) << "the run ended while the question was open";

    // Nothing is left pending for a later run: its close box asks, and its end closes nothing.
    window->show();
    answers.whileOpen = nullptr;
    StartHeldRun();
    answers.answer = false;
    window->close();
    EXPECT_EQ(answers.asked.size(), 2u) << "the close box asks again";
    EndTheRun();
    EXPECT_TRUE(window->isVisible()) << "a later run's end closes nothing";
}

TEST_F(QuitQuestionTest, CancelAfterTheRunEndedKeepsTheWindowAndLeavesNothingPending) {
    StartHeldRun();
    answers.answer = false;
    answers.whileOpen = [this] { EndTheRun(); };
    window->close();
    EXPECT_TRUE(window->isVisible());

    answers.whileOpen = nullptr;
    StartHeldRun();
    EndTheRun();
    EXPECT_TRUE(window->isVisible());
    // An idle window closes without a question.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(answers.asked.size(), 1u);
}

TEST_F(QuitQuestionTest, OkWhileTheRunGoesOnStopsItAndClosesAtItsEnd) {
    StartHeldRun();
    window->close();
    EXPECT_TRUE(window->isVisible()) << "the window waits for the run to end";
    EndTheRun();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->jobs().At(0)->statusText, "X");
}

}  // namespace
}  // namespace sonvera::test
