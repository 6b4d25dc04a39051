#include "BenchHost.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace sonvera::bench {

BenchHost::BenchHost(std::string outputFolder, int formatItem)
    : outputFolder_(std::move(outputFolder)), formatItem_(formatItem) {}

void BenchHost::Start() {
    lastPump_ = Clock::now();
    largestGap_ = 0;
    pumps_ = 0;
}

void BenchHost::NoteGap() {
    const Clock::time_point now = Clock::now();
    largestGap_ = std::max(largestGap_, SecondsBetween(lastPump_, now));
    lastPump_ = now;
}

void BenchHost::Finish() { NoteGap(); }

void BenchHost::PumpMessages() {
    NoteGap();
    ++pumps_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    lastPump_ = Clock::now();
}

std::string BenchHost::OutputFolderText() {
    if (folderListener_) folderListener_();
    return outputFolder_;
}

}  // namespace sonvera::bench
