#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <string>

class QPushButton;

namespace sonvera {

// The help viewer's page area: a missing page shows a short notice instead
// of an empty page.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl &name) override;
};

// The help pages in a window of their own: no owner, so it stays open while
// the main window closes or shows its dialogs. One window is reused.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows `topic` of the help pages in `helpFolder` (ending in '/'),
    // opening the window when none is open.
    static HelpWindow *ShowTopic(const std::string &helpFolder, const QString &topic);
    // The open help window, or nullptr.
    static HelpWindow *Current();
    // Runs events until the open help window (if any) is closed.
    static void WaitUntilClosed();

    QUrl Source() const { return browser_->source(); }
    HelpBrowser *Browser() const { return browser_; }

private:
    HelpWindow();
    void Open(const QUrl &page);
    // Wholly on the available part of the screen of the window it is opened from.
    void PlaceOnScreen(const QWidget *openedFrom);
    void UpdateTitle();

    HelpBrowser *browser_ = nullptr;
    QPushButton *back_ = nullptr;
    QPushButton *forward_ = nullptr;
    QUrl home_;
};

}  // namespace sonvera
