/*
 * Checks the main window's geometry, texts, focus order, menus and keys against the dialog
 * template it is built from. Positions are given in dialog units, turned into pixels by a
 * DialogUnits built on DialogFont(), then shifted down by the menu bar's height, since the
 * template's coordinates start below the menu. The resize tests grow the window and compare each
 * control with where it was. The close test reads the saved size back through settings().Load()
 * from the fixture's own settings file.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSizeGrip>
#include <QTest>
#include <functional>
#include <map>

#include "MainWindowFixture.h"
#include "ui/DialogTemplate.h"

namespace sonvera::test {
namespace {

using namespace ids;

TEST_F(MainWindowTest, WindowOpensAtItsSmallestSizeWithTheTemplateLayout) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sonvera"));
    EXPECT_NE(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_TRUE(window->acceptDrops());

    const DialogUnits units(DialogFont());
    const int top = window->mainMenu()->height();
    // The smallest size is the template's 438 by 268 units, plus the menu bar above it.
    EXPECT_EQ(window->minimumSize(), QSize(units.X(438), top + units.Y(268)));
    EXPECT_EQ(window->size(), window->minimumSize());
    // Rect takes x, y, width and height in dialog units; the translation moves it below the menu.
    EXPECT_EQ(Control(IDC_JOB_LIST)->geometry(), units.Rect(4, 1, 375, 208).translated(0, top));
    EXPECT_EQ(Control(IDC_CONVERT)->geometry(), units.Rect(385, 167, 50, 42).translated(0, top));
    EXPECT_EQ(Control(IDC_OUTPUT_FOLDER)->geometry(), units.Rect(61, 250, 318, 14).translated(0, top));
    EXPECT_EQ(Control(IDC_POSITION_SLIDER)->geometry(), units.Rect(60, 215, 321, 8).translated(0, top));
}

TEST_F(MainWindowTest, ResizingGrowsTheListAndFieldsAndKeepsTheButtonsRight) {
    const auto geometry = [this](int id) { return Control(id)->geometry(); };
    const int ids[] = {IDC_JOB_LIST,      IDC_CONVERT, IDC_ADD_FILES,   IDC_OUTPUT_FOLDER,
                       IDC_OUTPUT_FORMAT, IDC_SETTING, IDC_PLAY_BUTTON, IDC_POSITION_SLIDER};
    std::map<int, QRect> before;
    for (int id : ids) before[id] = geometry(id);
    const int pathBefore = window->listView()->columnWidth(column::Path);

    // The window is grown by 200 pixels across and 150 down from its smallest size.
    window->resize(window->minimumSize() + QSize(200, 150));
    QApplication::processEvents();
    // The list keeps its top-left corner and takes both the extra width and the extra height.
    EXPECT_EQ(geometry(IDC_JOB_LIST), before[IDC_JOB_LIST].adjusted(0, 0, 200, 150));
    // All of the extra width goes to the Path column.
    EXPECT_EQ(window->listView()->columnWidth(column::Path), pathBefore + 200);
    // The buttons right of the list keep their size and move right by the full 200.
    for (int id : {IDC_CONVERT, IDC_ADD_FILES}) EXPECT_EQ(geometry(id), before[id].translated(200, 0)) << id;
    for (int id : {IDC_OUTPUT_FOLDER, IDC_OUTPUT_FORMAT, IDC_POSITION_SLIDER})
        EXPECT_EQ(geometry(id), before[id].translated(0, 150).adjusted(0, 0, 200, 0)) << id;
    // The Setting button sits at the bottom right, so it moves both right and down.
    EXPECT_EQ(geometry(IDC_SETTING), before[IDC_SETTING].translated(200, 150));
    // The play button, at the left, only moves down.
    EXPECT_EQ(geometry(IDC_PLAY_BUTTON), before[IDC_PLAY_BUTTON].translated(0, 150));
    EXPECT_EQ(window->mainMenu()->width(), window->width());
}

// QDialog keeps its size grip in the window's corner; the layout must not move it.
TEST_F(MainWindowTest, TheSizeGripStaysInTheBottomRightCorner) {
    auto *grip = window->findChild<QSizeGrip *>();
    ASSERT_NE(grip, nullptr);
    // Checked both at the smallest size and after growing.
    for (const QSize &grown : {QSize(0, 0), QSize(200, 150)}) {
        window->resize(window->minimumSize() + grown);
        QApplication::processEvents();
        EXPECT_TRUE(grip->isVisible());
        EXPECT_EQ(grip->geometry().bottomRight(), window->rect().bottomRight()) << grown.width();
        // The output folder field lies near the bottom edge (y 250 plus 14 of 268 units), so the
        // grip must stay clear of it.
        EXPECT_FALSE(grip->geometry().intersects(Control(IDC_OUTPUT_FOLDER)->geometry())) << grown.width();
    }
}

// The size the window had is kept for the next start, however it is closed;
// a maximised window keeps the size it had before. The desktop may restore a
// hidden window's state behind the program's back, so the size must be read
// before the window hides.
TEST_F(MainWindowTest, TheSizeAtCloseIsKeptForTheNextStart) {
    const struct {
        const char *how;
        // Each of the three ways of closing is tried, both normal and maximised.
        std::function<void(CConverterDlg &)> close;
    } ways[] = {
        {"close box", [](CConverterDlg &w) { w.close(); }},
        {"Escape", [](CConverterDlg &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Exit", [](CConverterDlg &w) { w.OnCommand(ID_EXIT); }},
    };
    // The normal size, which a maximised window must still save.
    const QSize normal = window->minimumSize() + QSize(200, 150);
    for (const auto &way : ways) {
        for (const bool maximised : {false, true}) {
            const std::string name = std::string(way.how) + (maximised ? ", maximised" : "");
            // Each case gets a new window, replacing the one made by SetUp, so no state carries
            // over.
            window = std::make_unique<CConverterDlg>();
            ASSERT_TRUE(window->OnInitDialog());
            window->show();
            window->resize(normal);
            if (maximised) window->showMaximized();
            QApplication::processEvents();
            ASSERT_EQ(window->isMaximized(), maximised) << name;
            if (maximised) {
                // If maximising left the size unchanged, the maximised case could not tell the
                // normal size apart from the maximised one.
                ASSERT_NE(window->size(), normal) << name;
            }

            way.close(*window);
            ASSERT_FALSE(window->isVisible()) << name;
            // The settings are read back from the file to see what the close wrote.
            settings().Load();
            EXPECT_EQ(QSize(settings().WindowWidth, settings().WindowHeight), normal) << name << ": saved at close";

            window->setWindowState(Qt::WindowNoState);
            // The closed window is shrunk before destruction; the saved size staying at normal
            // below shows destruction does not save this later size.
            window->resize(window->minimumSize());
            window.reset();
            settings().Load();
            EXPECT_EQ(QSize(settings().WindowWidth, settings().WindowHeight), normal) << name << ": kept after";
        }
    }
}

TEST_F(MainWindowTest, ColumnCaptionsFitTheirColumns) {
    // Run once more at a device pixel ratio of 2, which the test run names.
    if (const QByteArray ratio = qgetenv("SONVERA_TEST_DEVICE_PIXEL_RATIO"); !ratio.isEmpty()) {
        // When the variable is set, the window must really run at that ratio, or the case would
        // measure nothing new.
        ASSERT_EQ(window->devicePixelRatio(), ratio.toDouble());
    }
    const QFontMetrics metrics(window->listView()->Header()->font());
    // The loop starts at column::Path, so any column before it is not measured.
    for (int c = column::Path; c < window->listView()->GetColumnCount(); ++c) {
        const QString caption = window->listView()->horizontalHeaderItem(c)->text();
        // Each column must be strictly wider than its caption in the header's font.
        EXPECT_GT(window->listView()->columnWidth(c), metrics.horizontalAdvance(caption)) << caption.toStdString();
    }
}

TEST_F(MainWindowTest, ControlsCarryTheirTextsAndStartStates) {
    const struct {
        int id;
        const char *text;
        bool enabled;
    } buttons[] = {
        {IDC_ADD_FILES, "&Add Files", true},     {IDC_ADD_FOLDER, "Add F&older", true},
        {IDC_REMOVE, "&Remove", false},          {IDC_CLEAR, "&Clear", false},
        {IDC_MOVE_UP, "Move &Up", false},        {IDC_MOVE_DOWN, "Move &Down", false},
        {IDC_CHANGE_FOLDER, "C&hange...", true}, {IDC_SETTING, "&Setting...", true},
        {IDC_CONVERT, "Con&vert", false},        {IDC_EDIT_TAG, "&Edit Tag", false},
    };
    for (const auto &b : buttons) {
        // A missing button stops the test before it would be dereferenced.
        ASSERT_NE(Button(b.id), nullptr) << b.id;
        EXPECT_EQ(Button(b.id)->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(Button(b.id)->isEnabled(), b.enabled) << b.id;
    }
    QStringList labels;
    for (QLabel *label : window->findChildren<QLabel *>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Output Format:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Output Folder:")));

    auto *folder = qobject_cast<QLineEdit *>(Control(IDC_OUTPUT_FOLDER));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->isReadOnly());
    EXPECT_EQ(folder->text().toStdString(), settings().OutputPath);
    EXPECT_EQ(window->formatSelector()->count(), kOutputFormatCount);
    // The format list is checked by position: item 3 is OGG and item 5 is FLAC.
    EXPECT_TRUE(window->formatSelector()->itemText(3).startsWith(QStringLiteral("OGG")));
    EXPECT_TRUE(window->formatSelector()->itemText(5).startsWith(QStringLiteral("FLAC")));
    EXPECT_EQ(window->FormatSelectorIndex(), settings().OutputFormatIndex);
    EXPECT_TRUE(window->formatSelector()->isEnabled());
    EXPECT_FALSE(Control(IDC_PLAY_BUTTON)->isEnabled());
    EXPECT_FALSE(Control(IDC_POSITION_SLIDER)->isEnabled());
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
    EXPECT_FALSE(window->Converting());
    // The header's first column starts with an unchecked box image and the second with a blank
    // one.
    EXPECT_EQ(window->listView()->GetHeaderCheckImage(0), HeaderImage::Unchecked);
    EXPECT_EQ(window->listView()->GetHeaderCheckImage(1), HeaderImage::Blank);
}

TEST_F(MainWindowTest, TabOrderIsTheCreationOrder) {
    const int expected[] = {IDC_JOB_LIST, IDC_ADD_FILES, IDC_ADD_FOLDER,    IDC_REMOVE,          IDC_CLEAR,
                            IDC_MOVE_UP,  IDC_MOVE_DOWN, IDC_OUTPUT_FOLDER, IDC_OUTPUT_FORMAT,   IDC_CHANGE_FOLDER,
                            IDC_SETTING,  IDC_CONVERT,   IDC_PLAY_BUTTON,   IDC_POSITION_SLIDER, IDC_EDIT_TAG};
    std::vector<int> order;
    QWidget *w = Control(IDC_JOB_LIST);
    // Follows the focus chain once around, from the job list back to it.
    do {
        bool number = false;
        const int id = w->objectName().toInt(&number);
        // Only object names that parse as numbers of at least 1000 count, each only once, so other
        // widgets in the chain are skipped.
        if (number && id >= 1000 && std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
        w = w->nextInFocusChain();
    } while (w != Control(IDC_JOB_LIST));
    EXPECT_EQ(order, std::vector<int>(std::begin(expected), std::end(expected)));
}

// The texts of a popup; separators as "-", each item as "id text".
QStringList Items(const QMenu *menu) {
    // Popups are compared by these strings, so an item's id and text must both match.
    QStringList items;
    for (const QAction *action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + " " + action->text());
    return items;
}

TEST_F(MainWindowTest, MainMenuHasTheExactTitlesItemsAndNumbers) {
    const QList<QAction *> popups = window->mainMenu()->actions();
    // Exactly three popups: File, Setting and Help.
    ASSERT_EQ(popups.size(), 3);
    EXPECT_EQ(popups[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(popups[1]->text(), QStringLiteral("Se&tting"));
    EXPECT_EQ(popups[2]->text(), QStringLiteral("Hel&p"));
    // Items are compared exactly, including separators, the mnemonic ampersands and the tab before
    // a shortcut.
    EXPECT_EQ(Items(popups[0]->menu()),
              QStringList({"32780 &Add Files", "32772 Add F&older", "-", "32773 &Remove File", "32774 &Clear", "-",
                           "32781 Move &Up", "32782 Move &Down", "-", "32784 &Edit Tag", "-", "32775 E&xit"}));
    EXPECT_EQ(Items(popups[1]->menu()),
              QStringList({"32776 Output &Format Settting ...", "32783 Output File &Name Setting ..."}));
    EXPECT_EQ(Items(popups[2]->menu()),
              QStringList({"32778 &Help Content\tF1", "32785 Home&page", "-", "32779 &About"}));
}

TEST_F(MainWindowTest, ExitEscapeAndEnterClose) {
    window->OnCommand(ID_EXIT);
    EXPECT_FALSE(window->isVisible());
    // Exit closes the window as rejected.
    EXPECT_EQ(window->result(), QDialog::Rejected);

    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    window->show();
    window->listView()->setFocus();
    // Return with the list focused closes the window as accepted.
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(MainWindowTest, EnterOnAFocusedButtonClicksItInsteadOfClosing) {
    AddJobs(2, 2);
    window->jobs().setSelectedIndex(1);
    window->RefreshCommandStates();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    Button(IDC_MOVE_UP)->setFocus();
    // Return on the focused Move Up button clicks it: job1, "title 1", moves to the top and the
    // window stays open.
    QTest::keyClick(Button(IDC_MOVE_UP), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->jobs().At(0)->tags.title, "title 1");
}

}  // namespace
}  // namespace sonvera::test
