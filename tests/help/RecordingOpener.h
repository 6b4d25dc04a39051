#pragma once

#include <QUrl>
#include <vector>

#include "controls/UrlOpener.h"

namespace sonvera::test {

// Records the addresses handed to the desktop and answers with a preset
// result code; installed for its lifetime.
class RecordingOpener : public UrlOpener {
public:
    explicit RecordingOpener(int result = opencode::Opened) : result(result) { setUrlOpener(this); }
    ~RecordingOpener() override { setUrlOpener(nullptr); }
    int Open(const QUrl &url) override {
        opened.push_back(url);
        return result;
    }
    int result;
    std::vector<QUrl> opened;
};

}  // namespace sonvera::test
