/*
 * Drives the tag-editing dialog through its widgets to check how it loads the selected job's tags,
 * writes them back on OK, copies ticked fields to every job, refuses Year and Track entries that
 * are not whole numbers, lists carried fields read-only, and shows and removes pictures. The
 * fixture builds three jobs whose tags are derived from their index and selects the middle one.
 * Tests then compare each job against that same derivation, so any unintended write shows up as a
 * mismatch. The free helpers the dialog relies on are checked directly: whole-number parsing,
 * title-from-file-name, thumbnails and the picture edit. A stub tag component that throws partway
 * through the genre list checks how errors are reported while the dialog is being built.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "CoverArtSupport.h"
#include "DialogTestSupport.h"
#include "components/ComponentError.h"
#include "components/DuvuvAraruruzeze2.h"
#include "resources/ids.h"
#include "ui/CTagEditDlg.h"
#include "ui/DialogTemplate.h"

namespace sonvera {

// Compares the seven editable fields so EXPECT_EQ can check a whole tag set at once; picture and
// otherFields are not compared, which is why the tests check those separately.
inline bool operator==(const JobTags &a, const JobTags &b) {
    return a.title == b.title && a.album == b.album && a.artist == b.artist && a.comments == b.comments &&
           a.genre == b.genre && a.track == b.track && a.year == b.year;
}

// Lets gtest print a mismatching tag set as its seven fields joined by '|'.
inline void PrintTo(const JobTags &t, std::ostream *os) {
    *os << "{" << t.title << "|" << t.album << "|" << t.artist << "|" << t.comments << "|" << t.genre << "|" << t.track
        << "|" << t.year << "}";
}

}  // namespace sonvera

namespace sonvera::test {
namespace {

using namespace ids;

// The five "apply to all" check boxes, which tests tick or untick as a group; the list has no box
// for title or track.
constexpr int kApplyToAll[] = {IDC_ALL_ALBUM, IDC_ALL_ARTIST, IDC_ALL_GENRE, IDC_ALL_COMMENTS, IDC_ALL_YEAR};

// Builds distinct tags from n so each job can be recognised later. For n = 1 this gives "title 1"
// and so on, genre 1, track 11 and year 2001, which is exactly what the opening test expects to
// see.
JobTags SampleTags(int n) {
    const std::string s = std::to_string(n);
    return {"title " + s, "album " + s, "artist " + s, "comments " + s, n, 10 + n, 2000 + n};
}

class TagEditDlgTest : public DialogTest {
protected:
    // The dialog edits these jobs in place, and tests read the results back through Tags().
    JobList jobs;

    // Three jobs with distinct tags; the middle one is selected.
    void SetUp() override {
        // Base setup runs first; the tests rely on its components and messages members.
        DialogTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            ConvertJob job;
            job.sourcePath = "/music/song" + std::to_string(i) + ".mp3";
            job.tags = SampleTags(i);
            jobs.Append(job);
        }
        // With index 1 selected, the dialog edits the middle job, and jobs 0 and 2 show whether
        // copying reached them or left them alone.
        jobs.setSelectedIndex(1);
    }

    // Processing events after show lets the widgets be laid out and filled before a test reads
    // them; the fixture's tag component supplies the genre names.
    std::unique_ptr<CTagEditDlg> Open() {
        auto dialog = std::make_unique<CTagEditDlg>(jobs, components.tags.get());
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }
    static QLineEdit *Edit(const QWidget *dialog, int id) { return Control<QLineEdit>(dialog, id); }
    // Sets the text directly rather than simulating keystrokes, so the dialog sees only the final
    // text.
    static void Type(const QWidget *dialog, int id, const char *text) {
        Edit(dialog, id)->setText(QString::fromUtf8(text));
    }
    // Returns a reference, so it reflects any write made after the call.
    const JobTags &Tags(int i) { return jobs.At(i)->tags; }
};

TEST_F(TagEditDlgTest, OpensWithTheSelectedJobsTagsAndEveryBoxTicked) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Edit Tag");
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_TITLE)->text().toStdString(), "title 1");
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_ALBUM)->text().toStdString(), "album 1");
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_ARTIST)->text().toStdString(), "artist 1");
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_COMMENTS)->text().toStdString(), "comments 1");
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_YEAR)->text().toStdString(), "2001");
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_TRACK)->text().toStdString(), "11");
    // The genre box index is the job's genre number.
    EXPECT_EQ(Combo(dialog.get(), IDC_TAG_GENRE)->currentIndex(), 1);
    // Streaming the id identifies which box failed.
    for (int id : kApplyToAll) EXPECT_TRUE(Button(dialog.get(), id)->isChecked()) << id;
}

TEST_F(TagEditDlgTest, TheGenreListHoldsTheComponentsNamesInIndexOrder) {
    auto dialog = Open();
    QComboBox *genres = Combo(dialog.get(), IDC_TAG_GENRE);
    // Samples both ends and two middle indices against the component's own names.
    ASSERT_EQ(genres->count(), 147);
    for (int i : {0, 79, 80, 146}) EXPECT_EQ(genres->itemText(i).toStdString(), components.tags->GetGenreName(i));
}

TEST_F(TagEditDlgTest, OkWritesAllSevenFieldsWhateverTheBoxesSay) {
    auto dialog = Open();
    // All boxes start ticked, so one click each unticks them all.
    for (int id : kApplyToAll) Click(Button(dialog.get(), id));
    Type(dialog.get(), IDC_TAG_TITLE, "New Title");
    Type(dialog.get(), IDC_TAG_ALBUM, "New Album");
    Type(dialog.get(), IDC_TAG_ARTIST, "Ärtist ✓");
    Type(dialog.get(), IDC_TAG_COMMENTS, "");
    // Surrounding blanks and a sign are accepted, matching ParseWholeNumber.
    Type(dialog.get(), IDC_TAG_YEAR, " 1999 ");
    Type(dialog.get(), IDC_TAG_TRACK, "-3");
    Combo(dialog.get(), IDC_TAG_GENRE)->setCurrentIndex(146);
    Click(Button(dialog.get(), IDOK));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Empty comments are stored as they are; only Year and Track are parsed as numbers.
    EXPECT_EQ(Tags(1), (JobTags{"New Title", "New Album", "Ärtist ✓", "", 146, -3, 1999}));
    // OK writes only the selected job.
    EXPECT_EQ(Tags(0), SampleTags(0));
    EXPECT_EQ(Tags(2), SampleTags(2));
}

TEST_F(TagEditDlgTest, CancelKeepsTheTags) {
    auto dialog = Open();
    Type(dialog.get(), IDC_TAG_TITLE, "changed");
    Click(Button(dialog.get(), IDCANCEL));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Tags(1), SampleTags(1));
}

// A genre outside the list: nothing selected, OK stores -1, Cancel keeps it.
TEST_F(TagEditDlgTest, AnUnknownGenreShowsNoSelection) {
    // 255 lies beyond the last genre index, 146.
    jobs.At(1)->tags.genre = 255;
    {
        auto dialog = Open();
        // No item matches, so the box shows no selection.
        EXPECT_EQ(Combo(dialog.get(), IDC_TAG_GENRE)->currentIndex(), -1);
        Click(Button(dialog.get(), IDCANCEL));
        EXPECT_EQ(Tags(1).genre, 255);
    }
    auto dialog = Open();
    Click(Button(dialog.get(), IDOK));
    // OK stores the box's current index, -1, in place of 255.
    EXPECT_EQ(Tags(1).genre, -1);
}

// Zero is shown as "0" rather than as a blank field.
TEST_F(TagEditDlgTest, AYearOfZeroShowsZero) {
    jobs.At(1)->tags.year = 0;
    jobs.At(1)->tags.track = 0;
    auto dialog = Open();
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_YEAR)->text().toStdString(), "0");
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_TRACK)->text().toStdString(), "0");
}

// Entries of Year or Track that are not whole numbers: prompt once, focus the field, change no job.
struct RefusedCase {
    const char *name;
    // Control id of the field that receives the bad text.
    int field;
    const char *text;
    bool setToAll;  // pressed "Set selected items to all files" rather than OK
};

// Prints only the case name, so gtest output stays short.
void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class RefusedNumberTest : public TagEditDlgTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNumberTest, PromptsAndChangesNoJob) {
    const RefusedCase &c = GetParam();
    auto dialog = Open();
    // Makes the dialog the active window, so the focus placed on the refused field can be checked
    // as it would be in a live window.
    QApplication::setActiveWindow(dialog.get());
    // A valid title is typed as well, which proves that validation runs before any field is
    // written.
    Type(dialog.get(), IDC_TAG_TITLE, "should not land");
    Type(dialog.get(), c.field, c.text);
    Click(Button(dialog.get(), c.setToAll ? IDC_SET_TO_ALL_FILES : IDOK));
    // Exactly one prompt; in the set-to-all cases, the confirmation question is never reached.
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Please enter an integer."});
    // The dialog stays open so the entry can be corrected.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), Edit(dialog.get(), c.field));
    // All three jobs are untouched, not just the selected one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tags(i), SampleTags(i)) << i;
}

// 99999999999 exceeds 2147483647, the largest value ParseWholeNumber accepts. The last two cases
// show that validation also guards copying to all files.
INSTANTIATE_TEST_SUITE_P(Entries, RefusedNumberTest,
                         ::testing::Values(RefusedCase{"LettersInYear", IDC_TAG_YEAR, "nineteen", false},
                                           RefusedCase{"TrailingLettersInYear", IDC_TAG_YEAR, "1999a", false},
                                           RefusedCase{"EmptyYear", IDC_TAG_YEAR, "", false},
                                           RefusedCase{"EmptyTrack", IDC_TAG_TRACK, "", false},
                                           RefusedCase{"FractionInTrack", IDC_TAG_TRACK, "2.5", false},
                                           RefusedCase{"TooLargeTrack", IDC_TAG_TRACK, "99999999999", false},
                                           RefusedCase{"LettersInYearBeforeCopying", IDC_TAG_YEAR, "abc", true},
                                           RefusedCase{"LettersInTrackBeforeCopying", IDC_TAG_TRACK, "x1", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TagEditDlgTest, CopyingOnlyTheGenreChangesNothingElse) {
    auto dialog = Open();
    // Unticks every box except the one for genre.
    for (int id : {IDC_ALL_ALBUM, IDC_ALL_ARTIST, IDC_ALL_COMMENTS, IDC_ALL_YEAR}) Click(Button(dialog.get(), id));
    Combo(dialog.get(), IDC_TAG_GENRE)->setCurrentIndex(3);
    // Album is edited but unticked, so it must not be copied.
    Type(dialog.get(), IDC_TAG_ALBUM, "not copied");
    Click(Button(dialog.get(), IDC_SET_TO_ALL_FILES));
    // A confirmation question comes first, then a success notice, and the dialog stays open after
    // copying.
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Set the selected items to all files?",
                                                        "Set the selected items to all files successfuly!"}));
    EXPECT_TRUE(dialog->isVisible());
    // Every job, the selected one included, gets genre 3 and keeps everything else.
    for (int i = 0; i < 3; ++i) {
        JobTags expected = SampleTags(i);
        expected.genre = 3;
        EXPECT_EQ(Tags(i), expected) << i;
    }
}

TEST_F(TagEditDlgTest, CopyingTheTickedFieldsReachesEveryJobButNotTitleOrTrack) {
    // Job 0 is unchecked yet still receives the copy, so copying ignores the checked state.
    jobs.SetChecked(0, false);
    auto dialog = Open();
    Type(dialog.get(), IDC_TAG_TITLE, "edited title");
    Type(dialog.get(), IDC_TAG_ALBUM, "Shared Album");
    Type(dialog.get(), IDC_TAG_ARTIST, "Shared Artist");
    Type(dialog.get(), IDC_TAG_COMMENTS, "Shared");
    Type(dialog.get(), IDC_TAG_YEAR, "1984");
    Type(dialog.get(), IDC_TAG_TRACK, "7");
    // No selection is copied as genre -1.
    Combo(dialog.get(), IDC_TAG_GENRE)->setCurrentIndex(-1);
    Click(Button(dialog.get(), IDC_SET_TO_ALL_FILES));
    // Cancel after copying does not undo the copy, and the typed title and track reach no job, not
    // even the selected one.
    Click(Button(dialog.get(), IDCANCEL));
    for (int i = 0; i < 3; ++i) {
        const JobTags original = SampleTags(i);
        EXPECT_EQ(Tags(i),
                  (JobTags{original.title, "Shared Album", "Shared Artist", "Shared", -1, original.track, 1984}))
            << i;
    }
}

TEST_F(TagEditDlgTest, NothingTickedChangesNoJobButStillReportsSuccess) {
    auto dialog = Open();
    for (int id : kApplyToAll) Click(Button(dialog.get(), id));
    Type(dialog.get(), IDC_TAG_ALBUM, "ignored");
    Click(Button(dialog.get(), IDC_SET_TO_ALL_FILES));
    // Both the confirmation and the success notice appear even though no field is ticked.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1], "Set the selected items to all files successfuly!");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tags(i), SampleTags(i)) << i;
}

TEST_F(TagEditDlgTest, AnsweringCancelCopiesNothing) {
    // The recorded message box answers no to the confirmation question.
    messages.answer = false;
    auto dialog = Open();
    Type(dialog.get(), IDC_TAG_ARTIST, "ignored");
    Click(Button(dialog.get(), IDC_SET_TO_ALL_FILES));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Set the selected items to all files?"});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tags(i), SampleTags(i)) << i;
}

struct FileNameCase {
    const char *name;
    const char *path;
    // Expected Title text, which is the file name up to its last dot, or empty when there is
    // nothing before a dot.
    const char *title;
};

void PrintTo(const FileNameCase &c, std::ostream *os) { *os << c.name; }

class SameAsFileNameTest : public TagEditDlgTest, public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(SameAsFileNameTest, ProposesTheNameUpToItsLastDotWithoutChangingTheJob) {
    const FileNameCase &c = GetParam();
    jobs.At(1)->sourcePath = c.path;
    auto dialog = Open();
    // Artist is typed first to show that the button replaces only Title.
    Type(dialog.get(), IDC_TAG_ARTIST, "typed artist");
    Click(Button(dialog.get(), IDC_SAME_AS_FILE_NAME));
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_TITLE)->text().toStdString(), c.title);
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_ARTIST)->text().toStdString(), "typed artist");
    // The button fills the edit field but does not change the job.
    EXPECT_EQ(Tags(1), SampleTags(1));
    // The free helper gives the same answer as the button.
    EXPECT_EQ(TitleFromFileName(c.path), c.title);
}

// DotInFolderOnly shows that only the last path component is searched for a dot; LeadingDot shows
// that a dot at the start yields an empty title.
INSTANTIATE_TEST_SUITE_P(Paths, SameAsFileNameTest,
                         ::testing::Values(FileNameCase{"SeveralDots", "/home/user/Music/live.at.home.mp3",
                                                        "live.at.home"},
                                           FileNameCase{"NoDot", "/home/user/Music/README", ""},
                                           FileNameCase{"DotInFolderOnly", "/home/user/my.music/track", ""},
                                           FileNameCase{"LeadingDot", "/music/.hidden", ""},
                                           FileNameCase{"Unicode", "/music/Škoda – Ünïcode.ogg", "Škoda – Ünïcode"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Names genres until index 100, which fails.
class FailingGenres : public RefCounted<DuvuvAraruruzeze2> {
public:
    IUnknown *QueryInterface(const Guid &) override { return nullptr; }
    void Open(const std::string &) override {}
    void SaveTo(const std::string &) override {}
    // Throws for index 100, so the dialog receives names 0 to 99 before the failure.
    std::string GetGenreName(int index) override {
        if (index == 100) throw ComponentError(hr::E_FAIL_, "DuvuvAraruruzeze2", "genre table damaged");
        return "genre " + std::to_string(index);
    }
    // The remaining accessors do nothing; the test exercises only genre names.
    std::string Album() override { return {}; }
    void SetAlbum(const std::string &) override {}
    std::string Artist() override { return {}; }
    void SetArtist(const std::string &) override {}
    std::string Comments() override { return {}; }
    void SetComments(const std::string &) override {}
    std::int16_t Genre() override { return 0; }
    void SetGenre(std::int16_t) override {}
    std::string Title() override { return {}; }
    void SetTitle(const std::string &) override {}
    std::int32_t Year() override { return 0; }
    void SetYear(std::int32_t) override {}
    std::int16_t Track() override { return 0; }
    void SetTrack(std::int16_t) override {}
};

TEST_F(TagEditDlgTest, AFailingGenreListIsReportedAndKeepsTheNamesItGot) {
    // 120 lies past the names the dialog obtains, so no item can be selected.
    jobs.At(1)->tags.genre = 120;
    auto tags = ComPtr<DuvuvAraruruzeze2>::adopt(new FailingGenres);
    // Built but never shown: the error is reported while the genre list is filled during
    // construction.
    CTagEditDlg dialog(jobs, tags.get());
    // One message, carrying the component's error text.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("genre table damaged"), std::string::npos);
    QComboBox *genres = Combo(&dialog, IDC_TAG_GENRE);
    // The 100 names obtained before the failure remain in the box.
    EXPECT_EQ(genres->count(), 100);
    EXPECT_EQ(genres->currentIndex(), -1);
    genres->setCurrentIndex(99);
    Click(Button(&dialog, IDOK));
    // OK still writes a genre picked from the partial list.
    EXPECT_EQ(Tags(1).genre, 99);
}

// Wraps encoded bytes in a shared, immutable buffer tagged as PNG, whatever format the bytes are
// in.
JobPicture Picture(const std::string &bytes) { return {std::make_shared<const std::string>(bytes), "image/png"}; }

TEST_F(TagEditDlgTest, ThePictureIsShownAndItsRemovalLandsOnlyOnOk) {
    // A 400×200 image, so its aspect ratio is 2:1.
    jobs.At(1)->tags.picture = Picture(MakeImage("PNG", 400, 200));
    // Job 2 shares the same buffer, so removing job 1's picture must not touch job 2.
    jobs.At(2)->tags.picture = jobs.At(1)->tags.picture;
    // The first round checks that Cancel keeps the picture; the second checks that OK removes it.
    for (const int closeWith : {IDCANCEL, IDOK}) {
        auto dialog = Open();
        auto *picture = Control<QLabel>(dialog.get(), IDC_TAG_PICTURE);
        const QPixmap shown = picture->pixmap();
        ASSERT_FALSE(shown.isNull());
        EXPECT_LE(shown.width(), picture->width());
        // Allows one pixel of rounding when the image is scaled to fit the label.
        EXPECT_NEAR(shown.width(), 2 * shown.height(), 1) << "scaled keeping its aspect";
        QAbstractButton *remove = Button(dialog.get(), IDC_REMOVE_PICTURE);
        ASSERT_TRUE(remove->isEnabled());
        Click(remove);
        EXPECT_TRUE(picture->pixmap().isNull());
        EXPECT_EQ(picture->text().toStdString(), "No picture");
        EXPECT_FALSE(remove->isEnabled());
        // Until the dialog closes, the removal is held only in the dialog.
        EXPECT_FALSE(Tags(1).picture.empty()) << "nothing changes before OK";
        Click(Button(dialog.get(), closeWith));
        EXPECT_EQ(Tags(1).picture.empty(), closeWith == IDOK);
    }
    EXPECT_FALSE(Tags(2).picture.empty()) << "only the edited job loses its picture";
}

// A job marks its source's picture without holding it: the dialog reads it
// to show it, and the job still holds nothing afterwards.
TEST_F(TagEditDlgTest, TheSourcesPictureIsReadToBeShown) {
    QTemporaryDir folder;
    const std::string source = folder.path().toStdString() + "/song.flac";
    // Writes a FLAC source that embeds a 60×30 PNG.
    MakeSourceWithPicture(source, {"-c:a", "flac"}, MakeImage("PNG", 60, 30));
    jobs.At(1)->sourcePath = source;
    // Null bytes with the flag set, so the dialog must read the picture from the source file
    // itself.
    jobs.At(1)->tags.picture = {nullptr, "image/png", true};
    for (const int closeWith : {IDCANCEL, IDOK}) {
        auto dialog = Open();
        auto *picture = Control<QLabel>(dialog.get(), IDC_TAG_PICTURE);
        ASSERT_FALSE(picture->pixmap().isNull());
        // The image is small enough to be shown at its own size.
        EXPECT_EQ(picture->pixmap().size(), QSize(60, 30));
        if (closeWith == IDOK) Click(Button(dialog.get(), IDC_REMOVE_PICTURE));
        Click(Button(dialog.get(), closeWith));
        // In both rounds the job's bytes stay null after the dialog closes.
        EXPECT_FALSE(Tags(1).picture.bytes) << "the job holds the picture it was shown";
        // Only Remove followed by OK empties the marker.
        EXPECT_EQ(Tags(1).picture.empty(), closeWith == IDOK);
    }
}

TEST_F(TagEditDlgTest, AJobWithoutAPictureSaysSo) {
    auto dialog = Open();
    EXPECT_EQ(Control<QLabel>(dialog.get(), IDC_TAG_PICTURE)->text().toStdString(), "No picture");
    EXPECT_FALSE(Button(dialog.get(), IDC_REMOVE_PICTURE)->isEnabled());
}

// ApplyTo without Remove leaves the picture in place; after Remove, HasPicture is false and
// ApplyTo clears it.
TEST(TagPicture, TheEditKeepsOrRemovesAndTheThumbnailFitsItsBox) {
    JobTags tags;
    tags.picture = Picture(MakeImage("PNG", 300, 100));
    TagPictureEdit kept(tags.picture);
    kept.ApplyTo(tags);
    EXPECT_FALSE(tags.picture.empty());
    TagPictureEdit removed(tags.picture);
    removed.Remove();
    EXPECT_FALSE(removed.HasPicture());
    removed.ApplyTo(tags);
    EXPECT_TRUE(tags.picture.empty());

    // A 300×100 image in a 96×96 box scales by 96/300, giving 96×32.
    EXPECT_EQ(PictureThumbnail(Picture(MakeImage("PNG", 300, 100)), QSize(96, 96)).size(), QSize(96, 32));
    // A 20×40 image already fits, so it keeps its size.
    EXPECT_EQ(PictureThumbnail(Picture(MakeImage("JPG", 20, 40)), QSize(96, 96)).size(), QSize(20, 40))
        << "a small picture is not blown up";
    // Bytes that cannot be decoded, and an empty picture, both give a null pixmap.
    EXPECT_TRUE(PictureThumbnail(Picture("not an image"), QSize(96, 96)).isNull());
    EXPECT_TRUE(PictureThumbnail(JobPicture{}, QSize(96, 96)).isNull());
}

// Only blanks around the number and a single sign are tolerated. The test refuses blanks alone, a
// bare or doubled sign, inner blanks, hex, trailing letters, values past 2147483647 and digits
// other than ASCII 0–9.
TEST(ParseWholeNumber, AcceptsSignedDecimalsWithBlanksOnly) {
    EXPECT_EQ(ParseWholeNumber("2024"), 2024);
    EXPECT_EQ(ParseWholeNumber("  -7 "), -7);
    EXPECT_EQ(ParseWholeNumber("+12"), 12);
    EXPECT_EQ(ParseWholeNumber("2147483647"), 2147483647);
    for (const char *refused : {"", " ", "-", "+-1", "1 2", "0x10", "12a", "2147483648", "١٢"})
        EXPECT_FALSE(ParseWholeNumber(refused).has_value()) << refused;
}

TEST_F(TagEditDlgTest, ControlsSitAtTheirTemplatePositionsInTabOrder) {
    auto dialog = Open();
    // Dialog units derived from the dialog font turn template coordinates into pixels, so these
    // checks hold at any font size.
    const DialogUnits units(DialogFont());
    // The template's size, a column for the picture on the right and the other fields below.
    EXPECT_EQ(dialog->size(), QSize(units.X(372), units.Y(222)));
    // The picture column starts at x 296, to the right of the fields.
    EXPECT_EQ(Control<QLabel>(dialog.get(), IDC_TAG_PICTURE)->geometry(), units.Rect(296, 9, 70, 64));
    EXPECT_EQ(Button(dialog.get(), IDC_REMOVE_PICTURE)->geometry(), units.Rect(296, 79, 70, 14));
    EXPECT_EQ(Edit(dialog.get(), IDC_TAG_YEAR)->geometry(), units.Rect(55, 97, 153, 14));
    EXPECT_EQ(Button(dialog.get(), IDC_SET_TO_ALL_FILES)->geometry(), units.Rect(211, 45, 77, 34));
    // The label's leading blanks are part of the expected text.
    EXPECT_EQ(Button(dialog.get(), IDC_SET_TO_ALL_FILES)->text().toStdString(), "  Set selected items to all files");
    EXPECT_TRUE(Control<QPushButton>(dialog.get(), IDOK)->isDefault());

    // The edit fields follow each other in the template's order.
    const int order[] = {IDC_TAG_TITLE, IDC_TAG_ALBUM, IDC_TAG_ARTIST, IDC_TAG_COMMENTS, IDC_TAG_YEAR};
    // Each edit field's next focus widget must be the following field, up to Year after Comments.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget *next = Edit(dialog.get(), order[i])->nextInFocusChain();
        EXPECT_EQ(next, Edit(dialog.get(), order[i + 1])) << order[i];
    }
}

// The fields that travel beside the seven are listed read-only, name and
// value, several values joined; a carried field named like one of the seven
// is not listed, and on OK the edited seven win over it.
TEST_F(TagEditDlgTest, ListsTheOtherFieldsReadOnlyAndItsSevenWin) {
    // TITLE repeats one of the seven editable fields, COMPOSER has two values and LYRICS contains
    // a line break.
    jobs.At(1)->tags.otherFields = {{"ALBUMARTIST", {"Album Artist"}},
                                    {"COMPOSER", {"One", "Two"}},
                                    {"TITLE", {"Carried title"}},
                                    {"LYRICS", {"Line one\nLine two"}},
                                    {"REPLAYGAIN_TRACK_GAIN", {"-6.50 dB"}}};
    auto dialog = Open();
    auto *list = Control<QTreeWidget>(dialog.get(), IDC_TAG_OTHER_FIELDS);
    ASSERT_NE(list, nullptr);
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.emplace_back(list->topLevelItem(i)->text(0).toStdString(), list->topLevelItem(i)->text(1).toStdString());
    // TITLE is dropped, several values are joined with "; ", and the line break becomes a space.
    const std::vector<std::pair<std::string, std::string>> expected = {{"ALBUMARTIST", "Album Artist"},
                                                                       {"COMPOSER", "One; Two"},
                                                                       {"LYRICS", "Line one Line two"},
                                                                       {"REPLAYGAIN_TRACK_GAIN", "-6.50 dB"}};
    EXPECT_EQ(rows, expected);
    // The list is read-only and allows no selection.
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);

    // Below the fields, inside the dialog, clear of the buttons.
    const QRect area = list->geometry();
    EXPECT_TRUE(dialog->rect().contains(area));
    EXPECT_GT(area.top(), Edit(dialog.get(), IDC_TAG_TRACK)->geometry().bottom());
    EXPECT_LT(area.bottom(), Button(dialog.get(), IDOK)->geometry().top());
    EXPECT_FALSE(area.intersects(Button(dialog.get(), IDC_REMOVE_PICTURE)->geometry()));
    // The visible area fits at least two rows.
    EXPECT_GE(list->viewport()->height(), 2 * list->sizeHintForRow(0)) << "room for at least two rows";

    Type(dialog.get(), IDC_TAG_TITLE, "Edited title");
    Click(Button(dialog.get(), IDOK));
    EXPECT_EQ(Tags(1).title, "Edited title");
    // On OK the carried TITLE is removed, so only the edited title remains.
    EXPECT_EQ(Tags(1).otherFields.count("TITLE"), 0u);
    // The other carried fields are kept with all their values.
    EXPECT_EQ(Tags(1).otherFields.at("COMPOSER"), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(TagEditDlgTest, AJobWithoutOtherFieldsListsNone) {
    auto dialog = Open();
    EXPECT_EQ(Control<QTreeWidget>(dialog.get(), IDC_TAG_OTHER_FIELDS)->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace sonvera::test
