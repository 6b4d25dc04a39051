#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "components/AudioComponents.h"
#include "components/Controls.h"

namespace sonvera {

class JobList;

// Where the preview is; other commands stop it unless it is stopped.
enum class PreviewState { Playing, Paused, Stopped };

// The preview of the selected job's source: plays it through the reader that
// fits its type with the player of the given components, and follows the play
// button's commands, the slider and the player's events. It keeps to the job
// it was started for. What it shows goes out through its signals only.
class PreviewController : public QObject {
    Q_OBJECT
public:
    PreviewController(AudioComponents &components, const JobList &jobs);

    PreviewState state() const { return state_; }
    // The frame the player's positions count from: the start, a pause's place or a slider release's place.
    long long positionBase() const { return positionBase_; }
    // The slider is held: position reports and block requests wait for its release.
    bool seeking() const { return seeking_; }

    // Play starts the selected job's source, or resumes it when paused.
    void OnPlayCommand(PlayCommand command);
    void OnSliderPressed();
    // The slider let go at percent (0-100) of the source's length.
    void OnSliderReleased(int percent);
    void OnPlayerEvent(int dispId, long long argument);
    // Stops a playing or paused preview; does nothing when stopped.
    void Stop();
    // Stops the preview once the job it plays is no longer in the list.
    void StopIfJobRemoved();

signals:
    // The preview settled in a state, be it the one it had (the play button shows it).
    void stateShown(PreviewState state);
    void sliderPositionChanged(int percent);
    // Elapsed and total time; empty once stopped.
    void timeTextChanged(const QString &text);
    // A failure for a message box.
    void failed(const std::string &message);
    // The sound output's news for the status line; the next start withdraws it.
    void noticeShown(const QString &text);
    void noticeWithdrawn(const QString &text);

private:
    void start();
    void resume();
    void feedBlock();
    void pause();
    void stopAndReport();
    void onPlayerPosition(long long frames);
    void restartAfterSeek(unsigned restart);
    void showTime(long long position, std::int64_t length);
    // Where the source is read from, `position` frames into what the preview plays.
    void seekTo(long long position);
    // Frames of what the preview plays: a cue track's own, or the source's.
    std::int64_t length();
    // The way out of a failure: stop the player and close the source whatever
    // fails (the first failure is returned).
    std::optional<ComponentError> halt();
    void showStopped();
    void showNotice(const QString &text);
    void withdrawNotice();
    void reportFailure(const ComponentError &error);
    // Runs a step of an event handler; a component failure stops the preview
    // and is reported instead of leaving the handler.
    void runStep(const std::function<void()> &step);

    AudioComponents &components_;
    const JobList &jobs_;
    PreviewState state_ = PreviewState::Stopped;
    bool wma_ = false;
    bool seeking_ = false;
    long long positionBase_ = 0;
    // Element count of one 200 ms block, asked from the player at each start.
    long long blockElements_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    // A cue track job plays its stretch of the image alone: its first frame
    // in the source, and its length (-1: to the source's end).
    std::int64_t trackStart_ = 0;
    std::int64_t trackLength_ = -1;
    std::int64_t fedFrames_ = 0;  // read since the last seek
    unsigned restart_ = 0;        // the restart a slider release queued last
    std::uint64_t jobId_ = 0;     // the job whose source the preview plays or paused
    QString notice_;
};

}  // namespace sonvera
