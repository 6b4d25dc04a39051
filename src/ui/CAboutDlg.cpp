/*
 * Builds the about box from a table of control templates measured in dialog units, then fills it
 * in. The constructor first lays out the table through BuildControls, which is given
 * CreateCustomControl as its callback. That callback tells entries apart by their index in the
 * table, looked up in kPartOf, and keeps the two links. OnInitDialog runs only after that, because
 * it uses name_, homepage_ and support_. It sets the name line from the version read from the app
 * folder and gives the links their targets.
 */
#include "CAboutDlg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "AppIcon.h"
#include "DialogTemplate.h"
#include "app/AppVersion.h"
#include "app/UserMessages.h"
#include "controls/CLinkLabel.h"
#include "resources/ProductLinks.h"
#include "resources/ids.h"

namespace sonvera {

using namespace ids;

namespace {

// The dialog's fixed size in dialog units, turned into pixels at the dialog font in BuildWindow.
constexpr int kTemplateWidth = 217;
constexpr int kTemplateHeight = 111;
// The OK button's number in the table, by which BuildWindow fetches it from the built controls.
constexpr int kOkButton = 1;

// Template 100. Controls without a number are told apart by their place in
// the table (kPartOf).
constexpr ControlTemplate kTemplate100[] = {
    {0, ControlKind::Custom, nullptr, 7, 2, 20, 20},
    {IDC_ABOUT_NAME, ControlKind::StaticText, "Sonvera", 36, 7, 127, 8},
    {kOkButton, ControlKind::PushButton, "OK", 168, 5, 37, 13},
    {0, ControlKind::Custom, nullptr, 0, 25, 214, 1},
    {IDC_ABOUT_HOMEPAGE, ControlKind::Custom, "Visit Sonvera homepage", 30, 30, 180, 8},
    {IDC_ABOUT_SUPPORT, ControlKind::Custom, "Technical Support", 30, 60, 180, 8},
    {0, ControlKind::Custom, nullptr, 1, 92, 214, 1},
    {0, ControlKind::Custom, "Sonvera is free software.", 0, 97, 214, 8},
};

// What CreateCustomControl makes for an entry; a Plain entry gets nothing from it (nullptr).
enum class Part { Icon, Plain, Separator, Link, Notice };
// Runs parallel to kTemplate100, entry for entry: index 0 is the icon, 3 and 6 the separators, 4
// and 5 the links, 7 the notice.
constexpr Part kPartOf[] = {Part::Icon, Part::Plain, Part::Plain,     Part::Separator,
                            Part::Link, Part::Link,  Part::Separator, Part::Notice};
// An entry added to one table but not the other fails to compile instead of reading past the end
// of kPartOf.
static_assert(std::size(kPartOf) == std::size(kTemplate100));

}  // namespace

// BuildWindow must come before OnInitDialog, which dereferences the pointers that BuildWindow
// sets.
CAboutDlg::CAboutDlg(std::string appFolder, QWidget *parent) : QDialog(parent), appFolder_(std::move(appFolder)) {
    setObjectName(QString::number(IDD_ABOUTBOX));
    BuildWindow();
    OnInitDialog();
}

void CAboutDlg::BuildWindow() {
    setWindowTitle(QStringLiteral("About Sonvera"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The font is set before DialogUnits is made from it, so the template scales with the dialog
    // font.
    setFont(DialogFont());
    const DialogUnits units(font());
    const BuiltControls built =
        BuildControls(this, kTemplate100, units, QPoint(0, 0), [this](const ControlTemplate &control) {
            // The callback receives a reference into kTemplate100 itself, so its distance from the
            // start is the index; the homepage entry at &kTemplate100[4] gives 4, and kPartOf[4]
            // is Link.
            return CreateCustomControl(static_cast<int>(&control - std::begin(kTemplate100)));
        });
    // The about box keeps this one size: 217 x 111 dialog units in pixels.
    setFixedSize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    name_ = built.Get<QLabel>(IDC_ABOUT_NAME);

    // The default button, so Enter clicks it; focus starts on it.
    auto *ok = built.Get<QPushButton>(kOkButton);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Every widget made here has this dialog as its Qt parent, which owns and deletes it.
QWidget *CAboutDlg::CreateCustomControl(int index) {
    const ControlTemplate &control = kTemplate100[index];
    // An entry with a null text becomes an empty string rather than a null pointer passed to
    // fromUtf8.
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    const DialogUnits units(font());
    switch (kPartOf[index]) {
    case Part::Icon: {
        auto *icon = new QLabel(this);
        // The icon is a square of the smaller side in pixels, so it keeps its proportions inside
        // the 20 x 20 unit box when the X and Y units differ.
        const int side = std::min(units.X(control.width), units.Y(control.height));
        icon->setPixmap(AppIcon().pixmap(side, side));
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return icon;
    }
    case Part::Separator: {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case Part::Link: {
        auto *link = new CLinkLabel(text, this);
        (control.id == IDC_ABOUT_HOMEPAGE ? homepage_ : support_) = link;
        // A link that cannot be opened reports it, and the report is shown to the user as a
        // warning.
        connect(link, &CLinkLabel::openFailed, this,
                [](const QString &message) { userMessages().Show(message.toStdString(), MessageIcon::Warning); });
        return link;
    }
    case Part::Notice: {
        auto *notice = new QLabel(text, this);
        // The notice is plain text, so its content is never read as rich text.
        notice->setTextFormat(Qt::PlainText);
        notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return notice;
    }
    case Part::Plain: break;
    }
    // Plain entries end here with nullptr.
    return nullptr;
}

void CAboutDlg::OnInitDialog() {
    // The links carry their own colours, so the window skin does not reach them.
    homepage_->Attach();
    support_->Attach();

    // The name line is rebuilt from the app folder's version each time a dialog is made.
    name_->setText(QStringLiteral("Sonvera ") + ReadVersion(appFolder_));

    homepage_->SetUrl(QString::fromUtf8(links::kHomepage));
    homepage_->SetUnderline(1);
    // The support link is a mailto URL, so opening it gives the address to the mail client.
    support_->SetUrl(QStringLiteral("mailto:") + QString::fromUtf8(links::kSupportEmail));
    support_->SetUnderline(1);
}

QString CAboutDlg::NameLine() const { return name_->text(); }

QString CAboutDlg::ReadVersion(const std::string &appFolder) { return readAppVersion(appFolder); }

}  // namespace sonvera
