/*
 * Edits the tag record of the JobList's selected job. The constructor builds the controls from a
 * fixed template, lists the genre names and the job's read-only other fields, and loads the
 * picture. The picture changes only through pictureEdit_, while the thumbnail is drawn from
 * shownPicture_. OK checks Year and Track, then writes every edited field and the picture edit
 * back to the selected job. "Set selected items to all files" writes the checked fields into every
 * job at once, whether or not the dialog is later cancelled.
 */
#include "CTagEditDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <charconv>

#include "DialogControls.h"
#include "OtherFieldRows.h"
#include "Skin.h"
#include "app/UserMessages.h"
#include "components/ComponentError.h"
#include "components/DuvuvAraruruzeze2.h"
#include "jobs/PictureStore.h"
#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

// The template's 292 units, a column for the picture and, below the fields,
// the other fields the job carries.
constexpr int kTemplateWidth = 372;
// In dialog units: the OK and Cancel row ends at 204 + 14 = 218, leaving a bottom margin.
constexpr int kTemplateHeight = 222;
// The x, y, width and height of the other-fields list, in dialog units.
constexpr int kOtherFields[] = {15, 145, 351, 54};
// Title and Track have no copy checkbox at x 4 beside them, so they are never copied to all files.
constexpr DialogControl kTemplate143[] = {
    {IDOK, K::DefaultButton, "OK", 175, 204, 50, 14},
    {IDCANCEL, K::PushButton, "Cancel", 238, 204, 50, 14},
    {0, K::StaticText, "Album:", 15, 27, 25, 8},
    {0, K::StaticText, "Artist:", 15, 45, 29, 8},
    {0, K::StaticText, "Comments:", 15, 79, 37, 8},
    {0, K::StaticText, "Title:", 15, 9, 25, 8},
    {0, K::StaticText, "Year:", 15, 97, 21, 8},
    {IDC_TAG_TITLE, K::Edit, nullptr, 55, 9, 153, 14},
    {IDC_TAG_ALBUM, K::Edit, nullptr, 55, 27, 153, 14},
    {IDC_TAG_ARTIST, K::Edit, nullptr, 55, 45, 153, 14},
    {IDC_TAG_COMMENTS, K::Edit, nullptr, 55, 79, 153, 14},
    {IDC_TAG_YEAR, K::Edit, nullptr, 55, 97, 153, 14},
    {0, K::StaticText, "Genere:", 15, 63, 29, 8},
    {IDC_TAG_GENRE, K::DropDownList, nullptr, 55, 63, 153, 148},
    {0, K::StaticText, "Track:", 15, 115, 25, 8},
    {IDC_TAG_TRACK, K::Edit, nullptr, 55, 115, 153, 14},
    {IDC_ALL_ALBUM, K::CheckBox, nullptr, 4, 27, 10, 10},
    {IDC_ALL_ARTIST, K::CheckBox, nullptr, 4, 45, 10, 10},
    {IDC_ALL_GENRE, K::CheckBox, nullptr, 4, 63, 10, 10},
    {IDC_ALL_COMMENTS, K::CheckBox, nullptr, 4, 79, 10, 10},
    {IDC_ALL_YEAR, K::CheckBox, nullptr, 4, 97, 10, 10},
    {IDC_SAME_AS_FILE_NAME, K::PushButton, "Same as File Name", 211, 9, 77, 14},
    {IDC_SET_TO_ALL_FILES, K::MultiLineButton, "  Set selected items to all files", 211, 45, 77, 34},
    {IDC_TAG_PICTURE, K::StaticText, "No picture", 296, 9, 70, 64},
    {IDC_REMOVE_PICTURE, K::PushButton, "Remove Picture", 296, 79, 70, 14},
    {0, K::StaticText, "Other fields, carried as they are:", 15, 135, 200, 8},
};

// The text as a UTF-8 std::string, which is how every tag string is stored here.
std::string Text(const QLineEdit *edit) { return edit->text().toStdString(); }

}  // namespace

// Only '/' separates folders. For example, "/music/song.live.mp3" gives "song.live", and
// "/music/README" gives an empty title.
std::string TitleFromFileName(const std::string &sourcePath) {
    const std::size_t slash = sourcePath.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
    const std::size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos ? std::string() : fileName.substr(0, dot);
}

std::optional<int> ParseWholeNumber(const std::string &text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    // std::from_chars accepts no '+', so it is skipped here. A '-' right after it would then be
    // read as a sign, so "+-5" is refused.
    if (begin < end && text[begin] == '+') {
        ++begin;
        if (begin < end && text[begin] == '-') return std::nullopt;
    }
    int value = 0;
    const char *first = text.data() + begin;
    const char *last = text.data() + end;
    const auto [stop, error] = std::from_chars(first, last, value);
    // Refuses an empty or all-blank entry, a value outside int and any trailing text. For example,
    // " 2024 " gives 2024, while "12a" and "" give nothing.
    if (first == last || error != std::errc() || stop != last) return std::nullopt;
    return value;
}

CTagEditDlg::CTagEditDlg(JobList &jobs, DuvuvAraruruzeze2 *tags, QWidget *parent) : QDialog(parent), jobs_(jobs) {
    setObjectName(QString::number(IDD_TAG_EDIT));
    setWindowTitle(QStringLiteral("Edit Tag"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The font must be set before DialogUnits is built from it below, because every position and
    // the fixed size scale with it.
    setFont(DialogFont());
    skin::Apply(this);

    const DialogUnits units(font());
    const BuiltControls built = BuildDialogControls(this, kTemplate143, units);
    setFixedSize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    const auto edit = [&built](int id) { return built.Get<QLineEdit>(id); };
    const auto check = [&built](int id) { return built.Get<QCheckBox>(id); };
    title_ = edit(IDC_TAG_TITLE);
    album_ = edit(IDC_TAG_ALBUM);
    artist_ = edit(IDC_TAG_ARTIST);
    comments_ = edit(IDC_TAG_COMMENTS);
    year_ = edit(IDC_TAG_YEAR);
    track_ = edit(IDC_TAG_TRACK);
    genre_ = built.Get<QComboBox>(IDC_TAG_GENRE);
    allAlbum_ = check(IDC_ALL_ALBUM);
    allArtist_ = check(IDC_ALL_ARTIST);
    allGenre_ = check(IDC_ALL_GENRE);
    allComments_ = check(IDC_ALL_COMMENTS);
    allYear_ = check(IDC_ALL_YEAR);

    const auto button = [&built](int id) { return built.Get<QPushButton>(id); };
    connect(button(IDOK), &QPushButton::clicked, this, &CTagEditDlg::accept);
    connect(button(IDCANCEL), &QPushButton::clicked, this, &CTagEditDlg::reject);
    connect(button(IDC_SAME_AS_FILE_NAME), &QPushButton::clicked, this, &CTagEditDlg::OnSameAsFileName);
    connect(button(IDC_SET_TO_ALL_FILES), &QPushButton::clicked, this, &CTagEditDlg::OnSetToAllFiles);
    removePicture_ = button(IDC_REMOVE_PICTURE);
    connect(removePicture_, &QPushButton::clicked, this, &CTagEditDlg::OnRemovePicture);
    picture_ = built.Get<QLabel>(IDC_TAG_PICTURE);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);

    // The other-fields list is made here rather than from the template, and it is placed with the
    // same units.
    otherFields_ = new QTreeWidget(this);
    otherFields_->setObjectName(QString::number(IDC_TAG_OTHER_FIELDS));
    otherFields_->setGeometry(units.Rect(kOtherFields[0], kOtherFields[1], kOtherFields[2], kOtherFields[3]));
    otherFields_->setColumnCount(2);
    otherFields_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    otherFields_->setRootIsDecorated(false);
    otherFields_->setUniformRowHeights(true);
    // Rows can be neither selected nor edited, because they only show what the job carries.
    otherFields_->setSelectionMode(QAbstractItemView::NoSelection);
    otherFields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    otherFields_->header()->setStretchLastSection(true);
    otherFields_->setColumnWidth(0, units.X(110));

    // Genres are listed before the job's genre is selected, so the stored number has an item to
    // point at.
    if (tags) FillGenres(*tags);
    // Without a selected job, every field stays empty and no picture is loaded.
    if (const ConvertJob *job = jobs_.At(jobs_.selectedIndex())) {
        album_->setText(QString::fromStdString(job->tags.album));
        artist_->setText(QString::fromStdString(job->tags.artist));
        title_->setText(QString::fromStdString(job->tags.title));
        comments_->setText(QString::fromStdString(job->tags.comments));
        const int genre = job->tags.genre;
        // The genre number is the item's position. A number outside the listed names shows no
        // selection.
        genre_->setCurrentIndex(genre >= 0 && genre < genre_->count() ? genre : -1);
        year_->setText(QString::number(job->tags.year));
        track_->setText(QString::number(job->tags.track));
        for (const auto &[name, value] : OtherFieldRows(job->tags.otherFields)) {
            // A row a line high: lyrics and notes show whole in the tip.
            const QString text = QString::fromStdString(value);
            // simplified() folds line breaks and runs of blanks into single spaces, so the text
            // fits the one-line cell.
            auto *row = new QTreeWidgetItem(otherFields_, {QString::fromStdString(name), text.simplified()});
            row->setToolTip(1, text);
        }
        // pictureEdit_ records whether the job's picture is kept or removed. shownPicture_ is only
        // what the thumbnail draws.
        pictureEdit_ = TagPictureEdit(job->tags.picture);
        shownPicture_ = job->tags.picture;
        // The job does not hold the source's own picture: it is read to be shown, and only the thumbnail keeps it.
        if (tags) {
            try {
                shownPicture_ = LoadedPicture(*tags, job->sourcePath, job->tags.picture);
            } catch (const ComponentError &) {
                // Shown as a picture that does not decode; it can still be removed.
            }
        }
    }
    // Runs with or without a selected job, so the label and the Remove button always follow
    // pictureEdit_.
    ShowPicture();
    // Every copy box starts checked.
    for (QCheckBox *box : {allAlbum_, allArtist_, allGenre_, allComments_, allYear_}) box->setChecked(true);
    // Moving the cursor to the start makes long text show its beginning rather than its end.
    for (QLineEdit *field : {title_, album_, artist_, comments_, year_, track_}) field->setCursorPosition(0);
}

void CTagEditDlg::ShowPicture() {
    const QImage thumbnail =
        PictureThumbnail(pictureEdit_.HasPicture() ? shownPicture_ : JobPicture{}, picture_->size() - QSize(4, 4));
    if (thumbnail.isNull()) {
        picture_->setPixmap({});
        // A picture that does not decode is still the job's, and can still be removed.
        picture_->setText(pictureEdit_.HasPicture() ? QStringLiteral("Picture") : QStringLiteral("No picture"));
    } else {
        picture_->setPixmap(QPixmap::fromImage(thumbnail));
    }
    // Remove is usable only while the edit still holds a picture.
    removePicture_->setEnabled(pictureEdit_.HasPicture());
}

void CTagEditDlg::OnRemovePicture() {
    // Only the edit changes here. The job keeps its picture until OK applies the edit.
    pictureEdit_.Remove();
    ShowPicture();
}

void CTagEditDlg::FillGenres(DuvuvAraruruzeze2 &tags) {
    try {
        // Genre numbers are positions in this list, from 0 to kGenreCount - 1.
        for (int i = 0; i < DuvuvAraruruzeze2::kGenreCount; ++i)
            genre_->addItem(QString::fromStdString(tags.GetGenreName(i)));
    } catch (const ComponentError &e) {
        // The names listed so far keep their positions, which are the genre numbers.
        userMessages().Show(e.what(), MessageIcon::Error);
    }
    // addItem selected the first name. Clearing it means a job with no valid genre shows none.
    genre_->setCurrentIndex(-1);
}

bool CTagEditDlg::ReadNumbers(int &year, int &track) {
    // Year is read before Track, and the first refused entry ends the loop, so only one prompt
    // shows.
    for (QLineEdit *field : {year_, track_}) {
        const std::optional<int> value = ParseWholeNumber(Text(field));
        if (!value) {
            userMessages().Show("Please enter an integer.", MessageIcon::Warning);
            field->setFocus();
            field->selectAll();
            return false;
        }
        (field == year_ ? year : track) = *value;
    }
    return true;
}

void CTagEditDlg::OnSameAsFileName() {
    // Only the title is proposed; the other fields keep what was typed.
    if (const ConvertJob *job = jobs_.At(jobs_.selectedIndex())) {
        // The title is replaced even when the file name has no dot, and is then empty.
        title_->setText(QString::fromStdString(TitleFromFileName(job->sourcePath)));
        title_->setCursorPosition(0);
    }
}

void CTagEditDlg::OnSetToAllFiles() {
    int year = 0, track = 0;
    // Both numbers are checked before the question is asked, Track too, although it is never
    // copied.
    if (!ReadNumbers(year, track)) return;
    if (!userMessages().AskOkCancel("Set the selected items to all files?", MessageIcon::Information)) return;
    // Every job changes at once, the selected one included, and Cancel on the dialog does not undo
    // it. Title, track and picture are never copied.
    for (int i = 0; i < jobs_.Count(); ++i) {
        JobTags &tags = jobs_.At(i)->tags;
        if (allAlbum_->isChecked()) tags.album = Text(album_);
        if (allArtist_->isChecked()) tags.artist = Text(artist_);
        if (allComments_->isChecked()) tags.comments = Text(comments_);
        // Stores -1 as is when no genre is selected.
        if (allGenre_->isChecked()) tags.genre = genre_->currentIndex();
        if (allYear_->isChecked()) tags.year = year;
    }
    userMessages().Show("Set the selected items to all files successfuly!", MessageIcon::Information);
}

void CTagEditDlg::accept() {
    int year = 0, track = 0;
    // A refused Year or Track keeps the dialog open with that field focused.
    if (!ReadNumbers(year, track)) return;
    // Without a selected job nothing is written, but the dialog still closes as accepted.
    if (ConvertJob *job = jobs_.At(jobs_.selectedIndex())) {
        job->tags.album = Text(album_);
        job->tags.artist = Text(artist_);
        job->tags.title = Text(title_);
        job->tags.comments = Text(comments_);
        // The item position is the genre number, and it is -1 when none is selected.
        job->tags.genre = genre_->currentIndex();
        job->tags.year = year;
        job->tags.track = track;
        // The seven edited here win over carried fields of the same names.
        std::erase_if(job->tags.otherFields, [](const auto &field) { return IsEditedField(field.first); });
        // A picture removal reaches the job only here, on OK.
        pictureEdit_.ApplyTo(job->tags);
    }
    QDialog::accept();
}

}  // namespace sonvera
