/*
 * Tests CLinkLabel, a label that acts as a hyperlink, inside a shown 420x200 window. Attach
 * completes the label from its text or its target address, sets tip and cursor, and by default
 * shrinks or grows the label to its text while keeping the edge or centre its alignment names. The
 * tests read colours from the label's drawn pixels to check plain, hovered and visited states, a
 * dark palette's replacement colours and their contrast. Clicks go through a recording opener that
 * returns a chosen result code; a failure emits openFailed with a text from a fixed table and
 * leaves the link unvisited, while success marks it visited. A Qt URL handler checks the real
 * desktop path of OpenUrl.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <set>

#include "DarkPalette.h"
#include "RecordingOpener.h"
#include "TestSupport.h"
#include "controls/CLinkLabel.h"
#include "controls/SystemColours.h"

namespace sonvera::test {
namespace {

QRgb Rgb(const QColor &colour) { return colour.rgb(); }

// A shown window holding one label at a given place.
class LinkLabelTest : public ::testing::Test {
protected:
    // The label is created as its child, so resetting this one pointer destroys both.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CLinkLabel *label = nullptr;

    void SetUp() override {
        window->resize(420, 200);
        window->move(100, 100);
    }

    CLinkLabel *MakeLabel(const QString &text, const QRect &place, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        label = new CLinkLabel(text, window.get());
        label->setAlignment(align);
        label->setGeometry(place);
        return label;
    }

    void ShowWindow() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The colours that the label's pixels show, drawn on a white window.
    std::set<QRgb> Colours() const {
        // Converted to RGB32 so every pixel reads the same way whatever format the grab came back
        // in.
        const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) | 0xFF000000u);
        return colours;
    }

    // Which of the three link colours the label shows (the underline is
    // drawn solid in the text colour).
    QColor ShownColour() const {
        const std::set<QRgb> colours = Colours();
        QColor shown;
        int found = 0;
        const QColor candidates[] = {CLinkLabel::kLinkColour, CLinkLabel::kVisitedColour, CLinkLabel::kHoverColour};
        for (const QColor &candidate : candidates) {
            if (colours.count(Rgb(candidate))) {
                shown = candidate;
                ++found;
            }
        }
        // An invalid colour when none or more than one link colour is drawn, so a mixed drawing
        // fails the comparison.
        return found == 1 ? shown : QColor();
    }

    QSize TextSize() const {
        QFont underlined = label->font();
        underlined.setUnderline(true);
        // Measured with underline on, the size the fitted label is compared against.
        return QFontMetrics(underlined).size(Qt::TextSingleLine, label->text());
    }
};

TEST_F(LinkLabelTest, TextAndTargetFillEachOtherIn) {
    CLinkLabel *fromText = MakeLabel(QStringLiteral("https://a.example.org/"), QRect(10, 10, 200, 20));
    // With no target set, the text becomes the target.
    fromText->Attach();
    EXPECT_EQ(fromText->Url(), QStringLiteral("https://a.example.org/"));

    CLinkLabel *fromTarget = MakeLabel(QString(), QRect(10, 40, 200, 20));
    fromTarget->SetUrl(QStringLiteral("mailto:someone@example.org"));
    fromTarget->Attach();
    // With empty text, the target fills in the text, the tip and the pointing-hand cursor.
    EXPECT_EQ(fromTarget->text(), QStringLiteral("mailto:someone@example.org"));
    EXPECT_EQ(fromTarget->toolTip(), QStringLiteral("mailto:someone@example.org"));
    EXPECT_EQ(fromTarget->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(LinkLabelTest, SetUrlReplacesTheTipAndUnderlineFollowsTheMode) {
    MakeLabel(QStringLiteral("Visit"), QRect(10, 10, 200, 20));
    label->Attach();
    // Underline stays off after Attach until SetUnderline turns it on.
    EXPECT_FALSE(label->font().underline());
    label->SetUrl(QStringLiteral("https://b.example.org/"));
    EXPECT_EQ(label->toolTip(), QStringLiteral("https://b.example.org/"));
    label->SetUnderline(1);
    EXPECT_TRUE(label->font().underline());
    label->SetUnderline(0);
    EXPECT_FALSE(label->font().underline());
}

TEST_F(LinkLabelTest, ColoursFollowTheState) {
    // The white background keeps the link colour apart from the background; the label colour in
    // the sheet must be overridden by the link colour.
    window->setStyleSheet(QStringLiteral("QWidget { background: white; } QLabel { color: #102030; }"));
    MakeLabel(QStringLiteral("Visit Sonvera homepage"), QRect(20, 20, 300, 30));
    label->Attach();
    label->SetUnderline(1);
    ShowWindow();

    EXPECT_EQ(ShownColour(), CLinkLabel::kLinkColour) << "plain";
    EXPECT_EQ(label->palette().color(QPalette::WindowText), CLinkLabel::kLinkColour);

    QTest::mouseMove(label, QPoint(3, 3));
    ASSERT_TRUE(label->IsHovered());
    EXPECT_EQ(ShownColour(), CLinkLabel::kHoverColour) << "hovered";

    QTest::mouseMove(window.get(), QPoint(400, 190));
    // Leaving is noticed asynchronously, so the test waits for it instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !label->IsHovered(); }));
    EXPECT_EQ(ShownColour(), CLinkLabel::kLinkColour) << "left again";

    label->SetVisited(true);
    EXPECT_EQ(ShownColour(), CLinkLabel::kVisitedColour) << "visited";
    QTest::mouseMove(label, QPoint(3, 3));
    // Hover takes precedence over visited.
    EXPECT_EQ(ShownColour(), CLinkLabel::kHoverColour) << "visited and hovered";
}

TEST_F(LinkLabelTest, HoverTimerNoticesAPointerThatLeftUnannounced) {
    MakeLabel(QStringLiteral("Technical Support"), QRect(20, 20, 300, 30));
    label->Attach();
    ShowWindow();
    // The real pointer is moved away before the synthetic move, so no Leave event ever reaches the
    // label.
    QCursor::setPos(5, 5);  // outside every window
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), label->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    ASSERT_TRUE(label->IsHovered());
    // Only a check of where the pointer actually is can clear the hover here.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !label->IsHovered(); }));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), CLinkLabel::kLinkColour);
}

struct FitCase {
    const char *name;
    Qt::Alignment align;
    QRect before;
};

void PrintTo(const FitCase &c, std::ostream *os) { *os << c.name; }

class FitToTextTest : public LinkLabelTest, public ::testing::WithParamInterface<FitCase> {};

// Where the label must end up: the alignment's anchor stays, and a centred
// side moves in (or out) equally on both ends.
QRect ExpectedFit(const QRect &r, Qt::Alignment align, QSize text) {
    // By default the left or top edge stays and the size is the text's.
    int x = r.x(), y = r.y(), width = text.width(), height = text.height();
    if (align & Qt::AlignHCenter) {
        // Truncating division: for a 361-wide box and 150-wide text, shrink is 105, x moves 105
        // right and the width becomes 151, one more than the text.
        const int shrink = (r.width() - text.width()) / 2;
        // When growing, shrink goes negative: a 10-wide box and 150-wide text give (10 - 150) / 2
        // = -70, so x moves 70 left and the width becomes 150.
        x = r.x() + shrink;
        width = r.width() - 2 * shrink;
    } else if (align & Qt::AlignRight) {
        // Right alignment keeps the right edge, so x = right edge minus the text width.
        x = r.x() + r.width() - text.width();
    }
    if (align & Qt::AlignVCenter) {
        const int shrink = (r.height() - text.height()) / 2;
        y = r.y() + shrink;
        height = r.height() - 2 * shrink;
    }
    return QRect(x, y, width, height);
}

TEST_P(FitToTextTest, KeepsItsAnchor) {
    const FitCase &c = GetParam();
    MakeLabel(QStringLiteral("Visit Sonvera homepage"), c.before, c.align);
    label->Attach();
    const QSize text = TextSize();
    const QRect after = label->geometry();
    EXPECT_EQ(after, ExpectedFit(c.before, c.align, text));
    // The centred case can be one pixel wider than the text when the difference in width is odd.
    EXPECT_LE(std::abs(after.width() - text.width()), 1);
    if (c.align & Qt::AlignRight) {
        EXPECT_EQ(after.x() + after.width(), c.before.x() + c.before.width());
    } else if (c.align & Qt::AlignHCenter) {
        EXPECT_LE(std::abs(after.center().x() - c.before.center().x()), 1);
    } else {
        EXPECT_EQ(after.x(), c.before.x());
    }
    if (c.align & Qt::AlignVCenter) {
        EXPECT_LE(std::abs(after.center().y() - c.before.center().y()), 1);
    } else {
        EXPECT_EQ(after.y(), c.before.y());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, FitToTextTest,
    ::testing::Values(FitCase{"LeftShrinks", Qt::AlignLeft | Qt::AlignTop, QRect(30, 10, 360, 40)},
                      FitCase{"LeftGrows", Qt::AlignLeft | Qt::AlignTop, QRect(30, 10, 8, 4)},
                      FitCase{"CentreShrinks", Qt::AlignHCenter | Qt::AlignTop, QRect(30, 10, 361, 40)},
                      FitCase{"CentreGrows", Qt::AlignHCenter | Qt::AlignTop, QRect(200, 10, 10, 4)},
                      FitCase{"RightShrinks", Qt::AlignRight | Qt::AlignTop, QRect(30, 10, 360, 40)},
                      FitCase{"RightGrows", Qt::AlignRight | Qt::AlignTop, QRect(300, 10, 10, 4)},
                      FitCase{"VerticalCentreShrinks", Qt::AlignLeft | Qt::AlignVCenter, QRect(30, 10, 360, 61)},
                      FitCase{"VerticalCentreGrows", Qt::AlignLeft | Qt::AlignVCenter, QRect(30, 60, 360, 2)}),
    [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

TEST_F(LinkLabelTest, FitToTextOffLeavesThePlace) {
    MakeLabel(QStringLiteral("Visit"), QRect(30, 10, 360, 40));
    // Must be turned off before Attach, which is where the fit happens.
    label->SetFitToText(false);
    label->Attach();
    EXPECT_EQ(label->geometry(), QRect(30, 10, 360, 40));
}

struct OpenErrorCase {
    int code;
    const char *text;
};

void PrintTo(const OpenErrorCase &c, std::ostream *os) { *os << "error " << c.code; }

class OpenErrorTest : public LinkLabelTest, public ::testing::WithParamInterface<OpenErrorCase> {};

TEST_P(OpenErrorTest, AFailedClickIsReportedAndLeavesTheLinkUnvisited) {
    const OpenErrorCase &c = GetParam();
    RecordingMessages messages;
    RecordingOpener opener(c.code);
    MakeLabel(QStringLiteral("Technical Support"), QRect(20, 20, 300, 30));
    label->SetUrl(QStringLiteral("mailto:support@example.org"));
    label->Attach();
    // Marked visited first so the test shows that a failed click clears the mark.
    label->SetVisited(true);
    std::vector<std::string> reported;
    QObject::connect(label, &CLinkLabel::openFailed,
                     [&reported](const QString &message) { reported.push_back(message.toStdString()); });
    ShowWindow();

    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));

    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("mailto:support@example.org")));
    // The message is the fixed prefix followed by the table's text for the code.
    EXPECT_EQ(reported, std::vector<std::string>{std::string("Unable to open hyperlink:\n") + c.text});
    EXPECT_TRUE(messages.shown.empty()) << "the dialog shows it, not the label";
    EXPECT_FALSE(label->IsVisited());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), CLinkLabel::kLinkColour);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorTable, OpenErrorTest,
    ::testing::Values(OpenErrorCase{0, "The operating system is out\nof memory or resources."},
                      OpenErrorCase{2, "The specified file was not found."},
                      OpenErrorCase{3, "The specified path was not found."},
                      OpenErrorCase{5, "The operating system denied\naccess to the specified file."},
                      OpenErrorCase{8, "There was not enough memory to complete the operation."},
                      OpenErrorCase{11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
                      OpenErrorCase{26, "A sharing violation occurred. "},
                      OpenErrorCase{27, "The filename association is\nincomplete or invalid."},
                      OpenErrorCase{28, "The DDE transaction could not\nbe completed because the request timed out."},
                      OpenErrorCase{29, "The DDE transaction failed."},
                      OpenErrorCase{30,
                                    "The DDE transaction could not\nbe completed because other DDE transactions\n"
                                    "were being processed."},
                      OpenErrorCase{31, "There is no application associated\nwith the given filename extension."},
                      OpenErrorCase{32, "The specified dynamic-link library was not found."},
                      OpenErrorCase{1, "Unknown Error (1) occurred."},
                      OpenErrorCase{-7, "Unknown Error (-7) occurred."}),
    [](const ::testing::TestParamInfo<OpenErrorCase> &info) {
        // Test names cannot contain '-', so a negative code is spelled with "Minus", e.g.
        // CodeMinus7.
        return "Code" + std::string(info.param.code < 0 ? "Minus" : "") + std::to_string(std::abs(info.param.code));
    });

TEST_F(LinkLabelTest, ASuccessfulClickMarksTheLinkVisitedWithoutAMessage) {
    RecordingMessages messages;
    RecordingOpener opener(opencode::Opened);
    MakeLabel(QStringLiteral("Visit Sonvera homepage"), QRect(20, 20, 300, 30));
    label->SetUrl(QStringLiteral("https://c.example.org/"));
    label->Attach();
    int failures = 0;
    QObject::connect(label, &CLinkLabel::openFailed, [&failures] { ++failures; });
    ShowWindow();

    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));

    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://c.example.org/")));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(label->IsVisited());
}

TEST_F(LinkLabelTest, ARightClickOpensNothing) {
    RecordingOpener opener;
    MakeLabel(QStringLiteral("Visit"), QRect(20, 20, 300, 30));
    label->Attach();
    ShowWindow();
    // Only a left click opens; the recorder stays empty otherwise.
    QTest::mouseClick(label, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(opener.opened.empty());
}

// Receives the addresses that the desktop's opener hands to a registered handler.
class SchemeHandler : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void Open(const QUrl &url) { opened.push_back(url); }
};

TEST(DesktopOpener, HandsTheAddressToTheDesktopAndMapsAFailureToNoAssociation) {
    SchemeHandler handler;
    // The slot is found by name through the meta-object, which is why this class needs Q_OBJECT
    // and the moc include at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("sonvera-test"), &handler, "Open");
    // The test takes any result above 32 as success.
    EXPECT_GT(CLinkLabel::OpenUrl(QStringLiteral("sonvera-test:page")), 32);
    QDesktopServices::unsetUrlHandler(QStringLiteral("sonvera-test"));
    ASSERT_EQ(handler.opened.size(), 1u);
    EXPECT_EQ(handler.opened[0], QUrl(QStringLiteral("sonvera-test:page")));

    // An empty address is not handed anywhere and reports NoAssociation.
    EXPECT_EQ(CLinkLabel::OpenUrl(QString()), opencode::NoAssociation);
}

TEST_F(LinkLabelTest, EveryStateReadsWellOnADarkFace) {
    // A dark palette that keeps Qt's default blue link, which the classic
    // colours share and which is hard to read there.
    window->setPalette(DarkPalette(true));
    MakeLabel(QStringLiteral("Visit Sonvera homepage"), QRect(20, 20, 300, 30));
    label->Attach();
    ShowWindow();
    const QColor face = window->palette().color(QPalette::Window);
    const auto check = [&](const char *state) {
        const QColor shown = label->TextColour();
        // Each state's colour must reach the readable contrast against the window face.
        EXPECT_GE(SystemColours::Contrast(shown, face), CLinkLabel::kReadableContrast) << state;
        // The colour must also appear among the drawn pixels, not only be reported.
        EXPECT_TRUE(Colours().count(Rgb(shown))) << state << " is drawn";
    };
    check("plain");
    // On this face the plain link colour is replaced rather than kept.
    EXPECT_NE(label->TextColour(), CLinkLabel::kLinkColour);
    label->SetVisited(true);
    check("visited");
    QTest::mouseMove(label, QPoint(3, 3));
    ASSERT_TRUE(label->IsHovered());
    check("hovered");
}

}  // namespace
}  // namespace sonvera::test

#include "LinkLabelTest.moc"
