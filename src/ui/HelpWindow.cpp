/*
 * Shows the help pages in one reusable top-level window. ShowTopic creates the window on first use
 * and keeps it in a QPointer, which clears when the window is deleted on close. It sets the home
 * page from the folder and topic, and Open loads that page. Open places the window only if it was
 * hidden, then raises and activates it. The browser's history signals keep Back and Forward
 * enabled only when they can move, and a source change retitles the window. HelpBrowser answers a
 * missing HTML page with a notice instead of nothing.
 */
#include "HelpWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "AppIcon.h"

namespace sonvera {
namespace {

// The pointer turns null once the window is destroyed, so the next ShowTopic after a close builds
// a fresh window.
QPointer<HelpWindow> openWindow;
constexpr QSize kDefaultSize(760, 560);

}  // namespace

QVariant HelpBrowser::loadResource(int type, const QUrl &name) {
    QVariant resource = QTextBrowser::loadResource(type, name);
    // Only HTML pages get the notice; a missing image or other resource stays null.
    if (resource.isNull() && type == QTextDocument::HtmlResource) {
        const QString path = name.isLocalFile() ? name.toLocalFile() : name.toString();
        // The path is escaped so characters in it show as text rather than markup.
        return QStringLiteral("<h2>Page not found</h2><p>The help page <b>%1</b> could not be found.</p>")
            .arg(path.toHtmlEscaped());
    }
    return resource;
}

HelpWindow::HelpWindow() {
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing deletes the window. That clears openWindow and emits the destroyed signal that ends
    // WaitUntilClosed's loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(AppIcon());

    auto *contents = new QPushButton(QStringLiteral("&Contents"), this);
    back_ = new QPushButton(QStringLiteral("&Back"), this);
    forward_ = new QPushButton(QStringLiteral("&Forward"), this);
    back_->setObjectName(QStringLiteral("back"));
    // Both start disabled until the browser reports history in that direction.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    browser_ = new HelpBrowser(this);
    browser_->setOpenExternalLinks(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    // Contents goes to the home page that the latest ShowTopic set.
    connect(contents, &QPushButton::clicked, this, [this] { browser_->setSource(home_); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::UpdateTitle);
    resize(kDefaultSize);
}

HelpWindow *HelpWindow::ShowTopic(const std::string &helpFolder, const QString &topic) {
    if (!openWindow) openWindow = new HelpWindow;
    // The folder is joined to the topic with no separator, so it must already end in '/'; "help/"
    // and "index.htm" give "help/index.htm".
    openWindow->home_ = QUrl::fromLocalFile(QString::fromStdString(helpFolder) + topic);
    openWindow->Open(openWindow->home_);
    return openWindow;
}

HelpWindow *HelpWindow::Current() { return openWindow; }

void HelpWindow::WaitUntilClosed() {
    // Returns at once when there is no window or it is hidden, so the loop never waits on a window
    // nobody can close.
    if (!openWindow || !openWindow->isVisible()) return;
    QEventLoop loop;
    connect(openWindow, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void HelpWindow::Open(const QUrl &page) {
    browser_->setSource(page);
    UpdateTitle();
    // Only a hidden window is placed, so a visible one keeps wherever it was moved.
    if (!isVisible()) PlaceOnScreen(QApplication::activeWindow());
    show();
    raise();
    activateWindow();
}

void HelpWindow::PlaceOnScreen(const QWidget *openedFrom) {
    // Falls back to the primary screen. With no screen at all, the geometry is left alone.
    QScreen *screen = openedFrom ? openedFrom->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame is not known before the window is shown: the one around the
    // window it was opened from is the best guess.
    QMargins frame;
    if (openedFrom) {
        const QRect outer = openedFrom->frameGeometry(), inner = openedFrom->geometry();
        // The opener's frame margins are the gaps between its frame geometry and its client
        // geometry on each side.
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
    // The default size is capped to the free room but not shrunk below the minimum size hint,
    // itself capped to the room. Room of 1280x680 gives 760x560; room of 700x500 gives 700x500
    // unless the hint is larger.
    QRect placed(QPoint(), kDefaultSize.boundedTo(room.size()).expandedTo(minimumSizeHint().boundedTo(room.size())));
    placed.moveCenter(room.center());
    setGeometry(placed);
}

void HelpWindow::UpdateTitle() {
    const QString title = browser_->documentTitle();
    // A page without a title leaves just the program's name.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Sonvera Help") : QStringLiteral("Sonvera Help - ") + title);
}

}  // namespace sonvera
